#pragma once
// RPCSender: the one way the game sends a remote call.
//
//   RPCSender::CallRPC(view, this, &SrealControlSyem::SetAliveCount, RemoteTarget::All, 57.0f);
//
// The caller names the network view whose copies are to run the call, the receiving
// component, the receiving method (a member pointer), the target group and the arguments.
// Outside a room (offline play, before joining, after leaving) the method runs at once on that
// component with those arguments, so offline play takes the same paths as online play; the
// view and the target are not used and may be absent. Inside a room the call goes through the
// room service through the method's handle (resolved here once, from the member pointer;
// the wire carries its id in the registry's remote-call table), with the arguments in order
// (none gives an empty list); the service runs it on the sender first for All, AllBuffered and (as master)
// MasterClient, and never for Others.
//
// Choices:
// - The receiving component is passed explicitly (not found through the view), since offline
//   there may be no view at all. It must be of the method's class.
// - The method's name comes from the engine's method registry, found by the member pointer, and
//   it must be registered there as a remote-call receiver (TypeRegistry::Remote). A method that
//   is not (never registered, or registered only as callable by name with TypeRegistry::Method)
//   is refused and logged, online and offline alike, so an offline test catches what online play
//   would drop.
// - Arguments are converted to the receiver's parameter types at the call (an int literal for a
//   float parameter travels as a float), so the wire carries exactly the receiver's types.
// - One overload per argument count, none to six, as the game's calls use.
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/base/Log.h"
#include "engine/core/reflection/Value.h"
#include "engine/core/runtime/Context.h"
#include "game/shared/RemoteTarget.h"
#include "net/NetworkService.h"
#include "net/NetworkView.h"

namespace game {

class RPCSender {
  public:
    RPCSender() = delete;

    template <class C, class R>
    static void CallRPC(net::NetworkView* pv, R* receiver, void (C::*A)(), RemoteTarget pt) {
        Send(pv, receiver, A, pt);
    }
    template <class C, class R, class A1>
    static void CallRPC(net::NetworkView* pv, R* receiver, void (C::*A)(A1), RemoteTarget pt,
                        std::type_identity_t<A1> p1) {
        Send(pv, receiver, A, pt, std::forward<A1>(p1));
    }
    template <class C, class R, class A1, class A2>
    static void CallRPC(net::NetworkView* pv, R* receiver, void (C::*A)(A1, A2), RemoteTarget pt,
                        std::type_identity_t<A1> p1, std::type_identity_t<A2> p2) {
        Send(pv, receiver, A, pt, std::forward<A1>(p1), std::forward<A2>(p2));
    }
    template <class C, class R, class A1, class A2, class A3>
    static void CallRPC(net::NetworkView* pv, R* receiver, void (C::*A)(A1, A2, A3), RemoteTarget pt,
                        std::type_identity_t<A1> p1, std::type_identity_t<A2> p2,
                        std::type_identity_t<A3> p3) {
        Send(pv, receiver, A, pt, std::forward<A1>(p1), std::forward<A2>(p2), std::forward<A3>(p3));
    }
    template <class C, class R, class A1, class A2, class A3, class A4>
    static void CallRPC(net::NetworkView* pv, R* receiver, void (C::*A)(A1, A2, A3, A4), RemoteTarget pt,
                        std::type_identity_t<A1> p1, std::type_identity_t<A2> p2, std::type_identity_t<A3> p3,
                        std::type_identity_t<A4> p4) {
        Send(pv, receiver, A, pt, std::forward<A1>(p1), std::forward<A2>(p2), std::forward<A3>(p3),
             std::forward<A4>(p4));
    }
    template <class C, class R, class A1, class A2, class A3, class A4, class A5>
    static void CallRPC(net::NetworkView* pv, R* receiver, void (C::*A)(A1, A2, A3, A4, A5), RemoteTarget pt,
                        std::type_identity_t<A1> p1, std::type_identity_t<A2> p2, std::type_identity_t<A3> p3,
                        std::type_identity_t<A4> p4, std::type_identity_t<A5> p5) {
        Send(pv, receiver, A, pt, std::forward<A1>(p1), std::forward<A2>(p2), std::forward<A3>(p3),
             std::forward<A4>(p4), std::forward<A5>(p5));
    }
    template <class C, class R, class A1, class A2, class A3, class A4, class A5, class A6>
    static void CallRPC(net::NetworkView* pv, R* receiver, void (C::*A)(A1, A2, A3, A4, A5, A6),
                        RemoteTarget pt, std::type_identity_t<A1> p1, std::type_identity_t<A2> p2,
                        std::type_identity_t<A3> p3, std::type_identity_t<A4> p4, std::type_identity_t<A5> p5,
                        std::type_identity_t<A6> p6) {
        Send(pv, receiver, A, pt, std::forward<A1>(p1), std::forward<A2>(p2), std::forward<A3>(p3),
             std::forward<A4>(p4), std::forward<A5>(p5), std::forward<A6>(p6));
    }

    // True when the current context's client is in a room (remote calls go to the room).
    static bool InRoom();
    static net::RemoteTarget ToNet(RemoteTarget target) { return static_cast<net::RemoteTarget>(target); }

  private:
    template <class C, class R, class... P, class... V>
    static void Send(net::NetworkView* pv, R* receiver, void (C::*A)(P...), RemoteTarget pt, V&&... values) {
        static_assert(std::is_base_of_v<C, R>, "the receiver must be of the method's class");
        engine::Context& ctx = engine::Context::Current();
        const engine::MethodInfo* info = ctx.Registry().FindByPointer(A);
        if (!info || !info->remote) {
            engine::LogError(std::string("RPCSender: ") +
                             (info ? "\"" + info->name + "\"" : std::string("a method")) +
                             " is not registered as a remote-call receiver; not sent");
            return;
        }
        if (!InRoom()) {
            if (!receiver) {
                engine::LogError("RPCSender: no receiver for \"" + info->name + "\"");
                return;
            }
            (receiver->*A)(std::forward<V>(values)...);
            return;
        }
        if (!pv) {
            engine::LogError("RPCSender: no network view for \"" + info->name + "\"; not sent");
            return;
        }
        std::vector<engine::Value> args;
        args.reserve(sizeof...(P));
        (args.push_back(engine::ToValue(std::remove_cvref_t<P>(std::forward<V>(values)))), ...);
        net::NetworkService::Of(ctx)->CallRPC(*pv, *info, ToNet(pt), std::move(args));
    }
};

}  // namespace game
