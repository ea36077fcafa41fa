/*
 * Turns timed script commands into input events, one poll at a time. Each poll first releases the
 * queued events whose wait is over, then plays commands from a cursor that only moves forward and
 * stops at the first one not yet due, so the script has to be in time order. Positions are aimed
 * through the main camera at the moment a command plays, and a command that cannot be aimed is
 * logged and dropped while the script goes on.
 */
#include "engine/core/ScriptPlayer.h"

#include "engine/core/Background.h"
#include "engine/core/Engine.h"
#include "platform/Component.h"
#include "platform/OS.h"
#include "platform/Rendering.h"

namespace zv {

ScriptPlayer::ScriptPlayer(std::vector<ScriptCommand> script, std::function<void(int, int)> onResize)
    : script_(std::move(script)), onResize_(std::move(onResize)) {}

void ScriptPlayer::OpenDialog(bool cancelable, std::function<void(int)> answer) {
  dialog_ = std::move(answer);
  dialogCancelable_ = cancelable;
}

// `second` picks the command's other end, which a drag uses as its target. On false, `out` is left
// untouched.
bool ScriptPlayer::ToScreen(const ScriptCommand& c, bool second, Vec2& out) const {
  Camera* cam = Camera::main();
  if (!cam) {
    Debug::Log("script line " + std::to_string(c.line) + ": no camera to aim with");
    return false;
  }
  bool atPoint = second ? c.atPoint2 : c.atPoint;
  if (atPoint) {
    Vec2 p = second ? c.point2 : c.point;
    out = cam->WorldToScreenPoint({p.x, p.y, 0});
    return true;
  }
  const std::string& path = second ? c.path2 : c.path;
  GameObject* o = FindObject(path);
  if (!o) {
    Debug::Log("script line " + std::to_string(c.line) + ": no object '" + path + "'");
    return false;
  }
  out = cam->WorldToScreenPoint(o->WorldPosition());
  return true;
}

void ScriptPlayer::Poll(double now, std::vector<InputEvent>& out) {
  // Gestures under way from earlier frames first.
  std::deque<Pending> still;
  // An entry queued with 2 is counted down by two polls and goes out on the third; entries keep
  // their relative order.
  for (auto& p : queued_) {
    if (p.framesLeft <= 0) out.push_back(p.e);
    else still.push_back({p.framesLeft - 1, p.e});
  }
  // Stored before any command plays, because a drag played below appends to this queue and its
  // steps must not be counted down in the same poll.
  queued_ = std::move(still);
  while (next_ < script_.size() && script_[next_].time <= now + Engine::kClockEps) Play(script_[next_++], out);
}

void ScriptPlayer::Play(const ScriptCommand& c, std::vector<InputEvent>& out) {
  InputEvent e;
  e.pointerId = c.finger;
  switch (c.kind) {
    case ScriptCommand::Tap:
    case ScriptCommand::Down:
    case ScriptCommand::Move:
    case ScriptCommand::Up: {
      Vec2 s;
      if (!ToScreen(c, false, s)) break;
      e.kind = InputEvent::Pointer;
      e.screen = s;
      if (c.kind == ScriptCommand::Tap) {
        e.pointer = RawPointer::Down;
        out.push_back(e);
        e.pointer = RawPointer::Up;
        out.push_back(e);
      } else {
        e.pointer = c.kind == ScriptCommand::Down ? RawPointer::Down : c.kind == ScriptCommand::Move ? RawPointer::Move : RawPointer::Up;
        out.push_back(e);
      }
      break;
    }
    case ScriptCommand::Drag: {
      Vec2 a, b;
      // Both ends are resolved before anything is sent, so a missing target never leaves a finger
      // pressed down. The target's position is fixed here and not followed if it moves.
      if (!ToScreen(c, false, a) || !ToScreen(c, true, b)) break;
      e.kind = InputEvent::Pointer;
      e.pointer = RawPointer::Down;
      e.screen = a;
      out.push_back(e);
      // Moves over the next frames, then the release over the target.
      for (int i = 1; i <= kDragFrames; ++i) {
        // From x 100 to 200, step 1 gives 110 at the next poll and step 10 gives 200 at the tenth;
        // the release follows at the eleventh.
        float f = static_cast<float>(i) / kDragFrames;
        InputEvent m = e;
        m.pointer = RawPointer::Move;
        m.screen = {a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f};
        queued_.push_back({i - 1, m});
      }
      InputEvent u = e;
      u.pointer = RawPointer::Up;
      u.screen = b;
      queued_.push_back({kDragFrames, u});
      break;
    }
    case ScriptCommand::KeyBack:
      e.kind = InputEvent::KeyBack;
      out.push_back(e);
      break;
    case ScriptCommand::Resize:
      if (onResize_) onResize_(c.width, c.height);
      e.kind = InputEvent::Resize;
      e.width = c.width;
      e.height = c.height;
      out.push_back(e);
      break;
    case ScriptCommand::Dialog: {
      if (!dialog_) {
        Debug::Log("script line " + std::to_string(c.line) + ": no dialog is open");
        break;
      }
      // Answer 0 is a dismissal. When refused, the dialog stays open for a later command.
      if (c.answer == 0 && !dialogCancelable_) {
        Debug::Log("script line " + std::to_string(c.line) + ": the dialog cannot be dismissed");
        break;
      }
      auto answer = std::move(dialog_);
      // A moved-from function has no specified value, so it is emptied explicitly, and before the
      // answer runs, so that a dialog opened by the answer is kept.
      dialog_ = nullptr;
      // As on the phone, the answer runs off the main thread; joined at once so runs repeat exactly.
      background::RunAndWait("zv-dialog-answer", [answer, a = c.answer] { answer(a); });
      break;
    }
  }
}

}  // namespace zv
