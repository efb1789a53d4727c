/*
 * Forwards a component's services to its context or its game object, passing the component along
 * as owner of the delayed calls and routines it starts. The only state changed directly here is
 * the enabled flag. gameObject_ starts out null and is set by GameObject::Attach, so the methods
 * that go through it work only after that.
 */
#include "engine/core/objects/Component.h"

#include "engine/core/runtime/Context.h"

namespace engine {

Transform& Component::transform() const {
    return gameObject_->transform();
}

void Component::SetEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    // The flag is already changed here, so code reached from the notification reads the new state;
    // setting the same value again returns above and notifies nobody.
    GetContext().NotifyEnabledChanged(*this);
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && gameObject_->activeInHierarchy();
}

void Component::Invoke(std::string_view method, float delaySeconds) {
    // The last argument is the repeat interval; zero, which InvokeRepeating refuses, stands for a
    // single call.
    GetContext().ScheduleInvoke(*this, method, delaySeconds, 0.0f);
}

void Component::InvokeRepeating(std::string_view method, float delaySeconds, float repeatSeconds) {
    // Written as a negated comparison so that NaN is refused along with zero and negative rates.
    if (!(repeatSeconds > 0.0f)) {
        LogWarning("InvokeRepeating: \"" + std::string(method) + "\" needs a positive repeat rate");
        return;
    }
    GetContext().ScheduleInvoke(*this, method, delaySeconds, repeatSeconds);
}

void Component::CancelInvoke() {
    GetContext().CancelInvokes(*this, {});
}
void Component::CancelInvoke(std::string_view method) {
    // An empty name is what CancelInvoke() passes for all pending calls, so it is ignored here
    // instead of cancelling everything.
    if (!method.empty()) GetContext().CancelInvokes(*this, method);
}
bool Component::IsInvoking(std::string_view method) const {
    return GetContext().IsInvoking(*this, method);
}

RoutineHandle Component::StartRoutine(Routine routine, std::string name) {
    return GetContext().StartRoutine(*this, std::move(routine), std::move(name));
}

RoutineHandle Component::StartRoutine(std::string_view method) {
    Context& ctx = GetContext();
    const MethodInfo* m = ctx.Registry().FindCallable(*this, method, {}, false);
    if (!m || !m->returnsRoutine) {
        LogWarning("StartRoutine: " + gameObject_->name() + " has no routine \"" + std::string(method) +
                   "\"");
        return {};
    }
    Routine r;
    // The call hands its routine back through the last argument. It is then started under the
    // method's name, the same text StopRoutine(name) passes on.
    m->invoke(*this, {}, false, &r);
    return ctx.StartRoutine(*this, std::move(r), std::string(method));
}

RoutineHandle Component::StartRoutine(std::string_view method, const Value& argument) {
    Context& ctx = GetContext();
    Value args[1] = {argument};
    const MethodInfo* m = ctx.Registry().FindCallable(*this, method, std::span<const Value>(args, 1), true);
    if (!m || !m->returnsRoutine) {
        LogWarning("StartRoutine: " + gameObject_->name() + " has no routine \"" + std::string(method) +
                   "\"");
        return {};
    }
    Routine r;
    m->invoke(*this, std::span<const Value>(args, 1), true, &r);
    return ctx.StartRoutine(*this, std::move(r), std::string(method));
}

void Component::StopRoutine(const RoutineHandle& routine) {
    GetContext().StopRoutine(routine);
}
void Component::StopRoutine(std::string_view name) {
    if (!name.empty()) GetContext().StopRoutines(*this, name);
}
void Component::StopAllRoutines() {
    GetContext().StopRoutines(*this, {});
}

void Component::SendMessage(std::string_view method) const {
    gameObject_->SendMessage(method);
}
void Component::SendMessage(std::string_view method, const Value& argument) const {
    gameObject_->SendMessage(method, argument);
}

const std::string& Component::name() const {
    return gameObject_->name();
}
const std::string& Component::tag() const {
    return gameObject_->tag();
}
bool Component::CompareTag(std::string_view t) const {
    return gameObject_->CompareTag(t);
}

}  // namespace engine
