#pragma once
// Places and scales an object by fractions of the main camera's view, so that a scene looks the same
// on any screen: its position as a point of the view, its scale so that it fits (or fills) a share of
// the view, and/or a scale that follows the view's aspect ratio. Applied when the object is created,
// when its scene starts (the default) or every frame, and again whenever the view changes size.
#include <string>
#include <vector>

#include "platform/Component.h"

namespace zv {

class ScreenLayout : public Component {
  ZV_COMPONENT(ScreenLayout)
 public:
  // "creation", "start" or "everyFrame"; any other value counts as "start".
  std::string when = "start";

  // The object's world position: the point of the view at these fractions ((0, 0) bottom left,
  // (1, 1) top right), then moved by `offset` world units. Left alone when `place` is false.
  bool place = true;
  Vec2 anchor{0.5f, 0.5f};
  Vec2 offset;

  // The object's extent in world units at scale 1, and the fractions of the view's width and height
  // that it must fit into (0 leaves that direction free). The uniform scale is the largest that keeps
  // it inside both, or with `cover` the smallest that fills both. No scaling when `size` or `fit` is 0.
  Vec2 size;
  Vec2 fit;
  bool cover = false;

  // [aspect, factor] points, in rising aspect: the scale is multiplied by the factor at the view's
  // aspect ratio (width / height), linear between points and held beyond the ends.
  std::vector<Vec2> aspectScale;

  // World units the main camera's view must be wide at least (0: left alone). On a screen narrower
  // than the scene was drawn for, the camera's orthographic size grows from the scene's own, so that
  // the view shows more above and below and nothing is lost at the sides. Applied first, so that
  // the rest of the layout sees the view it makes.
  float cameraMinWidth = 0;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnSizeChanged() override;
  void reflect(Visitor& v) override;

  // Places and scales the object now. Nothing without a main camera.
  void Apply();

 private:
  float sceneOrtho = 0;  // the camera's orthographic size as the scene set it
};

}  // namespace zv
