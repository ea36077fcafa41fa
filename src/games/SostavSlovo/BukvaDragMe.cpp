/*
 * Keeps a letter piece's return point and draw order right through drags, flights and placement. A
 * layout flight hands over its goal and tween, and the next drag uses both to choose where the
 * piece goes back to. The lift given when a drag begins ends either by restoring the orders or by
 * seating the piece in a frame.
 */
#include "games/SostavSlovo/BukvaDragMe.h"

namespace zv {
namespace {
constexpr int kPodnyat = 10;        // how much higher a dragged piece is drawn
constexpr int kPostavlennaya = 2;   // the text's order once its frame holds it
}  // namespace

void BukvaDragMe::reflect(Visitor& v) {
  v.field("droped", droped);
  v.field("textMesh", textMesh);
  v.field("bukva", bukva);
  v.field("startPos", startPos);
  v.field("aus", aus);
  v.op("VosstanovitSortingOrder", this, &BukvaDragMe::VosstanovitSortingOrder);
}

void BukvaDragMe::Start() {
  aus = gameObject().GetComponent<AudioSource>();
  startPos = gameObject().localPosition();
  fon = gameObject().GetComponent<SpriteRenderer>();
  if (SpriteRenderer* f = fon.get()) fonSortingOrder = f->sortingOrder;
}

void BukvaDragMe::Priletaet(Vec3 m, TweenId t) {
  mesto = m;
  prilet = t;
}

void BukvaDragMe::NachaloPeretaskivaniya(bool vozvrashchalas) {
  if (!vozvrashchalas) startPos = gameObject().localPosition();
  // Replaces the point stored just above, which lies in mid-air while the layout tween still runs.
  if (Tweens::IsRunning(prilet)) {
    Tweens::Kill(prilet);
    startPos = mesto;
  }
  if (TextMesh* t = textMesh.get()) t->sortingOrder += kPodnyat;
  // Set from the order stored in Start, not added to the current one: a card at 1 goes to 11
  // however often this runs.
  if (SpriteRenderer* f = fon.get()) f->sortingOrder = fonSortingOrder + kPodnyat;
}

void BukvaDragMe::VosstanovitSortingOrder() {
  if (TextMesh* t = textMesh.get()) t->sortingOrder -= kPodnyat;
  if (SpriteRenderer* f = fon.get()) f->sortingOrder = fonSortingOrder;
}

void BukvaDragMe::Postavit() {
  if (TextMesh* t = textMesh.get()) t->sortingOrder = kPostavlennaya;
  if (SpriteRenderer* f = fon.get()) f->sortingOrder = fonSortingOrder;
}

}  // namespace zv
