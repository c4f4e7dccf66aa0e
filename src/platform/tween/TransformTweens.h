#pragma once
// Tween shortcuts for a Transform (and so for anything built on it). Each tween is targeted at the transform
// and linked to its game object: it is killed with the object and never touches it after, and
// KillTweensOf(transform) finds it. Start values are read when the tween starts.
#include <glm/vec3.hpp>

#include "platform/tween/Tween.h"

namespace fl {

class Transform;

// World position.
Tween MoveTo(Transform& transform, const glm::vec3& position, float duration);
// World height only; x and z stay free for other tweens.
Tween MoveYTo(Transform& transform, float y, float duration);
Tween LocalMoveTo(Transform& transform, const glm::vec3& localPosition, float duration);
// Local scale.
Tween ScaleTo(Transform& transform, const glm::vec3& localScale, float duration);
Tween ScaleTo(Transform& transform, float uniformScale, float duration);
// World rotation to Euler angles in degrees: each angle, start and end brought into [0, 360), turns the
// short way, interpolated in Euler angles.
Tween RotateTo(Transform& transform, const glm::vec3& eulerDegrees, float duration);
// Adds a turn about the object's own axes, of any size: (0, 0, 1800) spins five times about Z.
Tween RotateBy(Transform& transform, const glm::vec3& eulerDegrees, float duration);
// Punches the local scale (see Tween::Punch); it ends exactly on the scale it started from.
Tween PunchScale(Transform& transform, const glm::vec3& punch, float duration, int vibrato = 10,
                 float elasticity = 1.0f);

}  // namespace fl
