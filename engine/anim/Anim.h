#pragma once
// engine/anim: the animator stand-in. Poses are never computed headless; what the game
// depends on is kept: parameters, states and transitions, clip timing, animation events,
// root motion, layer weights and IK goals, all readable by tests.
//
//   AnimationClip.h       clip: length, loop, events at normalised times, root velocity
//   AnimatorController.h  controller content format (content/animators/<name>.json)
//   Animator.h            the component: parameters, states, events, root motion, IK
//   AnimatorSystem.h      per-context stepping after Update, controller cache
//
// Typical use:
//   auto& anim = go.AddComponent<engine::Animator>();
//   anim.controller = "Character";       // or the content field "controller"
//   anim.SetFloat("Speed", 1.0f);
//   anim.SetTrigger("ReloadWeapon");
//   if (anim.GetCurrentAnimatorStateInfo(4).IsName("JumpFWD")) ...
// Animation events call methods registered with TypeRegistry::Method on the components of
// the animator's object (e.g. reg.Method<&CharacterControl::footStep>("footStep")).
//
// Content component: {"type": "Animator", "controller": "Character", "applyRootMotion": false,
//                     "speed": 1}
#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/AnimatorSystem.h"

namespace engine {

class TypeRegistry;

// Registers the Animator component and its content fields.
void RegisterAnim(TypeRegistry& registry);

}  // namespace engine
