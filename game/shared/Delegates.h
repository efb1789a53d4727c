#pragma once
// Callback types without arguments that several parts of the game share. Events of these
// types are engine::Event<> (subscriptions end with their subscriber component).
#include <functional>

#include "engine/core/runtime/Event.h"

using Pause = engine::Event<>;                    // match controller: the match paused
using GoOn = engine::Event<>;                     // match controller: the match continues
using PlayerParachuteDelegate = engine::Event<>;  // match controller: the player's parachute
using GetDataSuccessDelegate = engine::Event<>;   // backend data applied
using JoinedRoomDelegate = engine::Event<>;       // a room was joined
using LanguageChangeHandler = engine::Event<>;    // text widgets subscribe; nothing raises it
using InvokeAction = std::function<void()>;       // run after a delay
