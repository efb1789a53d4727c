#include "net/NetworkView.h"

#include "engine/core/runtime/Context.h"
#include "net/NetworkService.h"

namespace net {

int32_t NetworkView::OwnerId() const {
    if (!service_ || !instantiated_) return 0;
    return service_->Session().OwnerOf(viewID);
}

bool NetworkView::isMine() const {
    // Scene views are unknown to the session's owner table: no owner, so the master's.
    return service_ && service_->Session().IsMine(viewID);
}

void NetworkView::Awake() {
    if (NetworkService* s = NetworkService::Of(GetContext())) s->RegisterView(*this);
}

void NetworkView::OnDestroy() {
    if (service_) service_->UnregisterView(*this);
}

}  // namespace net
