// What the two drag games share: the menu opens them, Back leaves them, their instruction speaks the
// current language, their pieces and frames are big enough for a small finger, and a dragged piece
// is drawn above the others.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "games/NaidiKartinki/KartinkaDragMe.h"
#include "games/SostavSlovo/BukvaDragMe.h"
#include "games/SostavSlovo/DropMe.h"
#include "platform/Physics.h"
#include "platform/Rendering.h"
#include "support/EngineFixture.h"
#include "support/Headless.h"
#include "support/TraceQuery.h"

namespace {
using nlohmann::json;
using zvtest::T;

constexpr double kTol = zvtest::kTraceTol;

struct Game {
  const char* scene;
  const char* english;
  const char* russian;
};
const Game kGames[] = {
    {"SostavSlovo", "Sound/en/instruction_compose_the_word", "Sound/ru/instruction_compose_the_word"},
    {"NaidiKartinki", "Sound/en/instruction_pictures_to_letters", "Sound/ru/instruction_pictures_to_letters"},
};

// The menu's button of each game opens it.
TEST(DragGames, MenuButtonsOpenTheGames) {
  for (const Game& g : kGames) {
    SCOPED_TRACE(g.scene);
    zvtest::Run run = zvtest::RunHeadless({"--seed", "1", "--until", "4"}, zvtest::TapLine(2.5, std::string("Games/") + g.scene));
    auto scenes = run.Events("scene");
    ASSERT_EQ(scenes.size(), 2u) << run.stderrText;
    EXPECT_EQ(scenes[1]["name"], g.scene);
  }
}

// Back in the middle of a round loads the menu at once.
TEST(DragGames, BackLoadsTheMenuAtOnce) {
  for (const Game& g : kGames) {
    SCOPED_TRACE(g.scene);
    zvtest::Run run = zvtest::RunHeadless({"--scene", g.scene, "--until", "3"}, "2.0 key back\n");
    auto scenes = run.Events("scene");
    ASSERT_EQ(scenes.size(), 2u);
    EXPECT_EQ(scenes[1]["name"], "_Main");
    EXPECT_NEAR(T(scenes[1]), 2.0, kTol);
  }
}

// The instruction starts 0.2 s into the scene: the scene's English clip, the Russian one in Russian.
TEST(DragGames, InstructionInTheCurrentLanguage) {
  for (const Game& g : kGames)
    for (const char* lang : {"English", "Russian"}) {
      SCOPED_TRACE(std::string(g.scene) + " " + lang);
      zvtest::Run run = zvtest::RunHeadless({"--scene", g.scene, "--lang", lang, "--until", "0.5"});
      auto said = zvtest::Sounds(run, "Controller", "delayed", "Sound/");
      ASSERT_EQ(said.size(), 1u);
      EXPECT_EQ(said[0]["clip"], std::string(lang) == "Russian" ? g.russian : g.english);
      EXPECT_NEAR(said[0]["delay"].get<double>(), 0.2, 1e-6);
      EXPECT_GT(said[0]["len"].get<double>(), 0);
    }
}

class DragGamesInEngine : public zvtest::EngineFixture {
 protected:
  // Pixels that a world length covers at the headless view's 1280x800.
  float Pixels(float world) {
    zv::Camera* cam = zv::Camera::main();
    return std::fabs(cam->WorldToScreenPoint({world, 0, 0}).x - cam->WorldToScreenPoint({0, 0, 0}).x);
  }
  void Push(zv::RawPointer p, zv::Vec3 world, int finger = 0) {
    zv::InputEvent e;
    e.kind = zv::InputEvent::Pointer;
    e.pointer = p;
    e.pointerId = finger;
    e.screen = zv::Camera::main()->WorldToScreenPoint(world);
    backend().Push(e);
  }
  // Every piece and frame a child touches, once laid out: no side under 60 px.
  void ExpectFingerSized(const std::vector<std::string>& paths) {
    for (const std::string& p : paths) {
      SCOPED_TRACE(p);
      zv::GameObject* o = zv::FindObject(p);
      ASSERT_TRUE(o);
      auto* box = o->GetComponent<zv::BoxCollider2D>();
      ASSERT_TRUE(box);
      zv::Vec3 s = o->WorldScale();
      EXPECT_GE(Pixels(box->size.x * s.x), 60.f);
      EXPECT_GE(Pixels(box->size.y * s.y), 60.f);
    }
  }
};

TEST_F(DragGamesInEngine, PiecesAndFramesAreFingerSized) {
  LoadScene("SostavSlovo");
  RunUntil(3);
  ExpectFingerSized({"Slovo/Bukva0", "Slovo/Bukva1", "Slovo/Bukva2", "Slovo/Ramka0", "Slovo/Ramka1", "Slovo/Ramka2",
                     "PicturePlace/Kartinka"});
  LoadScene("NaidiKartinki");
  RunUntil(now() + 3.5);
  ExpectFingerSized({"Sloty/Slot0/Kartinka", "Sloty/Slot1/Kartinka", "Sloty/Slot2/Kartinka", "Ramki/Ramka0",
                     "Ramki/Ramka1", "Ramki/Ramka2"});
}

// While dragged, a letter piece (its card and its text) is drawn 10 above its rest and follows the
// finger; after its fly-back it is drawn as before. A second finger cannot take it over.
TEST_F(DragGamesInEngine, DraggedLetterIsDrawnAboveTheOthers) {
  LoadScene("SostavSlovo");
  RunUntil(3);
  zv::GameObject* piece = zv::FindObject("Slovo/Bukva0");
  ASSERT_TRUE(piece);
  auto* drag = piece->GetComponent<zv::BukvaDragMe>();
  auto* card = piece->GetComponent<zv::SpriteRenderer>();
  ASSERT_TRUE(drag && card && drag->textMesh.get());
  const int text = drag->textMesh.get()->sortingOrder, back = card->sortingOrder;
  const zv::Vec3 rest = piece->WorldPosition();
  Push(zv::RawPointer::Down, rest);
  Push(zv::RawPointer::Move, {rest.x + 1, rest.y + 1, 0});
  Frames(1);
  EXPECT_EQ(drag->Palec(), 0);
  EXPECT_EQ(drag->textMesh.get()->sortingOrder, text + 10);
  EXPECT_EQ(card->sortingOrder, back + 10);
  // Another finger pressing on the lifted piece does not take it.
  Push(zv::RawPointer::Down, {rest.x + 1, rest.y + 1, 0}, 1);
  Push(zv::RawPointer::Move, {0, 4, 0}, 1);
  // Released near the top, away from every frame.
  Push(zv::RawPointer::Move, {rest.x + 1.5f, 4.6f, 0}, 0);
  Frames(1);
  EXPECT_NEAR(piece->WorldPosition().x, rest.x + 1.5f, 1e-3);
  EXPECT_NEAR(piece->WorldPosition().y, 4.6f, 1e-3);
  Push(zv::RawPointer::Up, {0, 4, 0}, 1);
  Push(zv::RawPointer::Up, {rest.x + 1.5f, 4.6f, 0}, 0);
  Frames(1);
  EXPECT_EQ(drag->Palec(), -1);
  RunUntil(now() + 0.6);
  EXPECT_NEAR(piece->WorldPosition().x, rest.x, 1e-4);
  EXPECT_NEAR(piece->WorldPosition().y, rest.y, 1e-4);
  EXPECT_EQ(drag->textMesh.get()->sortingOrder, text);
  EXPECT_EQ(card->sortingOrder, back);
}

// A dragged picture is drawn at order 10, and at 1 after its fly-back.
TEST_F(DragGamesInEngine, DraggedPictureIsDrawnAboveTheOthers) {
  LoadScene("NaidiKartinki");
  RunUntil(3.2);
  zv::GameObject* pic = zv::FindObject("Sloty/Slot0/Kartinka");
  ASSERT_TRUE(pic);
  auto* sr = pic->GetComponent<zv::SpriteRenderer>();
  const zv::Vec3 rest = pic->WorldPosition();
  Push(zv::RawPointer::Down, rest);
  Push(zv::RawPointer::Move, {rest.x + 1, rest.y + 0.5f, 0});
  Frames(1);
  EXPECT_EQ(sr->sortingOrder, 10);
  Push(zv::RawPointer::Up, {rest.x + 1, rest.y + 0.5f, 0});
  Frames(1);
  RunUntil(now() + 0.6);
  EXPECT_EQ(sr->sortingOrder, 1);
  EXPECT_NEAR(pic->WorldPosition().x, rest.x, 1e-4);
}

// A letter dropped on its frame while the frame still slides in sits where the frame comes to rest,
// in the row.
TEST_F(DragGamesInEngine, LetterDroppedOnASlidingFrameSitsWhereTheFrameRests) {
  LoadScene("SostavSlovo");
  RunUntil(0.1);
  // Frame i slides from 1.0 + 0.2 i s for 0.2 s; piece k flies in from 1.0 + 0.3 k s. Find a frame
  // still sliding while the piece of its letter is already in sight.
  zv::GameObject *frame = nullptr, *piece = nullptr;
  double at = 0;
  for (int i = 3; i >= 1 && !piece; --i) {
    zv::GameObject* f = zv::FindObject("Slovo/Ramka" + std::to_string(i));
    const double t = 1.12 + 0.2 * i;
    for (int k = 0; k < 4 && !piece; ++k) {
      zv::GameObject* o = zv::FindObject("Slovo/Bukva" + std::to_string(k));
      if (1.1 + 0.3 * k <= t && o->GetComponent<zv::BukvaDragMe>()->bukva == f->GetComponent<zv::DropMe>()->bukva) {
        frame = f;
        piece = o;
        at = t;
      }
    }
  }
  ASSERT_TRUE(piece) << "no frame of this seed's word slides while its letter is in sight";
  RunUntil(at);
  const zv::Vec3 from = piece->WorldPosition();
  const zv::Vec3 over = frame->WorldPosition();
  const float before = frame->localPosition().x;
  Push(zv::RawPointer::Down, from);
  Push(zv::RawPointer::Move, {(from.x + over.x) / 2, (from.y + over.y) / 2, 0});
  Push(zv::RawPointer::Move, over);
  Push(zv::RawPointer::Up, over);
  Frames(1);
  ASSERT_TRUE(piece->GetComponent<zv::BukvaDragMe>()->droped);
  RunUntil(now() + 1);
  const float restX = frame->localPosition().x;
  EXPECT_GT(std::fabs(restX - before), 0.5f) << "the frame was still on its way when the letter came";
  EXPECT_NEAR(piece->localPosition().x, restX, 1e-4);
  EXPECT_NEAR(piece->localPosition().y, frame->localPosition().y, 1e-4);
}

}  // namespace
