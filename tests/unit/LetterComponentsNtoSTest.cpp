// The small components of the letter scenes N to S, each on a scene of its own few objects.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "letters/N_controller.h"
#include "platform/Animator.h"
#include "platform/Audio.h"
#include "platform/Physics.h"
#include "support/EngineFixture.h"

namespace {
using nlohmann::json;

constexpr const char* kCamera = R"({"name":"Main Camera","components":[{"type":"Camera","orthographicSize":5}]})";

class LetterComponentsTest : public zvtest::EngineFixture {
 protected:
  void Load(const std::string& objects) {
    LoadSceneText(std::string(R"({"format":1,"objects":[)") + kCamera + "," + objects + "]}");
    Frames(2);
    ClearTrace();
  }
  void Send(const std::string& path, const std::string& op) {
    zv::GameObject* o = zv::FindObject(path);
    ASSERT_NE(o, nullptr) << path;
    ASSERT_GE(o->SendMessage(op), 1) << op;
    Frames(1);
  }
  void TapOn(const std::string& path) {
    zv::GameObject* o = zv::FindObject(path);
    ASSERT_NE(o, nullptr) << path;
    Tap(o->WorldPosition().xy());
    Frames(2);
  }
  // The sound lines as "how clip" (clip without its folder), in order.
  std::vector<std::string> Sounds() {
    std::vector<std::string> out;
    for (auto& s : Trace("sound")) {
      std::string clip = s["clip"].is_string() ? s["clip"].get<std::string>() : "null";
      out.push_back(s["how"].get<std::string>() + " " + clip.substr(clip.rfind('/') + 1));
    }
    return out;
  }
  std::vector<std::string> Triggers() {
    std::vector<std::string> out;
    for (auto& t : Trace("trigger")) out.push_back(t["name"]);
    return out;
  }
};

// The bird: the first press starts its animation from the beginning and its song; later presses
// play nothing and leave the animation running on, so that it takes off on the first press's time.
TEST_F(LetterComponentsTest, TheBirdAnswersItsFirstPressOnly) {
  Load(R"({"name":"Ptichka","components":[
      {"type":"CircleCollider2D","radius":1},
      {"type":"Rigidbody2D","bodyType":"kinematic","gravityScale":0},
      {"type":"EventTrigger","onClick":[{"target":"Ptichka","op":"NajaliPtichku"}]},
      {"type":"AudioSource","clip":"Sound/LetterScenes/N/song"},
      {"type":"Animator","controller":"Animations/N_Ptichka","enabled":false},
      {"type":"N_controller","ptichkaRB":"Ptichka"}]})");
  zv::GameObject* bird = zv::FindObject("Ptichka");
  auto* anim = bird->GetComponent<zv::Animator>();
  auto* rb = bird->GetComponent<zv::Rigidbody2D>();
  RunUntil(1);
  EXPECT_FALSE(anim->Running()) << "the scene leaves the animator off";
  TapOn("Ptichka");
  const double pressed = now();
  EXPECT_TRUE(anim->Running());
  EXPECT_EQ(Sounds(), std::vector<std::string>{"play song"});
  RunUntil(pressed + 0.5);
  ClearTrace();
  TapOn("Ptichka");
  TapOn("Ptichka");
  EXPECT_TRUE(Sounds().empty()) << "a later press sang again";
  // The animation's take-off is 3 s into it: on time, not 3 s after a later press.
  RunUntil(pressed + 2.9);
  EXPECT_EQ(rb->bodyType(), zv::BodyType::Kinematic);
  RunUntil(pressed + 3.1);
  EXPECT_EQ(rb->bodyType(), zv::BodyType::Dynamic);
}

// Taking off: the body turns dynamic, keeping the scene's mass, and gets the push (10, 5) once, as a
// force over one step.
TEST_F(LetterComponentsTest, TheBirdTakesOffWithOnePush) {
  Load(R"({"name":"Ptichka","components":[
      {"type":"CircleCollider2D","radius":0.5},
      {"type":"Rigidbody2D","bodyType":"kinematic","gravityScale":0,"mass":2},
      {"type":"N_controller","ptichkaRB":"Ptichka"}]})");
  auto* rb = zv::FindObject("Ptichka")->GetComponent<zv::Rigidbody2D>();
  ASSERT_NE(rb, nullptr);
  EXPECT_EQ(rb->bodyType(), zv::BodyType::Kinematic);
  Send("Ptichka", "VklyuchitPtichku");
  EXPECT_EQ(rb->bodyType(), zv::BodyType::Dynamic);
  RunUntil(now() + 0.5);
  // A force of (10, 5) on a mass of 2 for one 0.02 s step: a velocity of (0.1, 0.05), kept after.
  EXPECT_NEAR(rb->velocity().x, 0.1f, 1e-4f);
  EXPECT_NEAR(rb->velocity().y, 0.05f, 1e-4f);
}

// The sheep takes exactly three presses, one act each, then its collider is off.
TEST_F(LetterComponentsTest, TheSheepAnswersExactlyThreePresses) {
  Load(R"({"name":"Ovca","components":[
      {"type":"BoxCollider2D","size":[2,2]},
      {"type":"EventTrigger","onClick":[{"target":"Ovca","op":"NajaliOvcu"}]},
      {"type":"AudioSource"},
      {"type":"Animator"},
      {"type":"Ovca"}]})");
  for (int i = 0; i < 5; ++i) TapOn("Ovca");
  EXPECT_EQ(Triggers(), (std::vector<std::string>{"kofe", "pomada", "duxi"}));
  EXPECT_FALSE(zv::FindObject("Ovca")->GetComponent<zv::Collider2D>()->enabled());
}

// The sheep's acts: each sound is set on its source and played (cutting the one before); the lips are
// painted by the scene's tween and the perfume cloud plays.
TEST_F(LetterComponentsTest, TheSheepsActsPlayTheirSoundsTweenAndCloud) {
  Load(R"({"name":"Ovca","components":[
      {"type":"AudioSource"},
      {"type":"Ovca","drinkCofeClip":"Sound/LetterScenes/S/coffee","pomadaClip":"Sound/LetterScenes/S/lipstick",
       "duxiClip":"Sound/LetterScenes/S/perfume","duxi":"Ovca/Duxi","pomada":"Ovca/Gubi"}],
     "children":[
      {"name":"Gubi","components":[{"type":"SpriteRenderer","color":[1,1,1,0]},
        {"type":"TweenAnimation","prop":"color","toColor":"#E0306AFF","duration":0.6,"ease":"outSine"}]},
      {"name":"Duxi","components":[{"type":"ParticleEffect","playOnAwake":false}]}]})");
  Send("Ovca", "PlayDrinkCofee");
  Send("Ovca", "PokrasitGubi");
  Send("Ovca", "PlayDuxi");
  EXPECT_EQ(Sounds(), (std::vector<std::string>{"play coffee", "play lipstick", "play perfume"}));
  auto tweens = Trace("tween");
  ASSERT_EQ(tweens.size(), 1u);
  EXPECT_EQ(tweens[0]["obj"], "Ovca/Gubi");
  EXPECT_EQ(tweens[0]["prop"], "color");
  EXPECT_EQ(tweens[0]["dur"], 0.6);
  EXPECT_EQ(tweens[0]["ease"], "outSine");
  auto clouds = Trace("particles");
  ASSERT_EQ(clouds.size(), 1u);
  EXPECT_EQ(clouds[0]["obj"], "Ovca/Duxi");
  EXPECT_EQ(zv::FindObject("Ovca")->GetComponent<zv::AudioSource>()->clip->name, "Sound/LetterScenes/S/perfume");
}

// The rabbit: steps are one-shots; the pulse loops, stops, and its source stays set to loop, so the
// next pulse loops again.
TEST_F(LetterComponentsTest, TheRabbitsPulseLoopStaysSetAfterStop) {
  Load(R"({"name":"R","components":[{"type":"AudioSource"},
      {"type":"R_rabbit","shag1":"Sound/LetterScenes/R/step1","shag2":"Sound/LetterScenes/R/step2",
       "puls":"Sound/LetterScenes/R/pulse"}]})");
  auto* src = zv::FindObject("R")->GetComponent<zv::AudioSource>();
  Send("R", "PlayShag1");
  Send("R", "PlayPuls");
  Send("R", "PlayShag2");
  ASSERT_TRUE(src->loop);
  // Well past the pulse clip's own length it still sounds.
  RunUntil(now() + 3 * src->clip->length + 0.5);
  EXPECT_TRUE(src->isPlaying());
  Send("R", "StopPuls");
  EXPECT_FALSE(src->isPlaying());
  EXPECT_TRUE(src->loop) << "StopPuls cleared the loop";
  Send("R", "PlayPuls");
  EXPECT_EQ(Sounds(), (std::vector<std::string>{"oneshot step1", "play pulse", "oneshot step2", "stop pulse", "play pulse"}));
}

}  // namespace
