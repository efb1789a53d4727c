#pragma once
// --promo MESSAGE: the host application's promotion list, delivered to the lobby.
//
// Once a client's lobby ("BeginScene") is up, the host posts MESSAGE to the lobby's
// "ClickButtonToWeb" object as the host application's OnGetPicLink callback. It then waits
// until the promotion button shows a picture or refuses one (at most kWaitSeconds simulated
// seconds; the pacer keeps real time while a download is in flight), taps the picture once if
// it is interactable, and lets the lobby go on (the --shop steps and play wait for it).
#include <cstddef>
#include <string>
#include <vector>

namespace engine {
class Context;
}

namespace battle {

class PromoStep {
  public:
    static constexpr double kWaitSeconds = 15.0;
    static constexpr const char* kObject = "ClickButtonToWeb";
    static constexpr const char* kPicture = "ClickButtonToWeb/WebImage";

    explicit PromoStep(std::string message = {}) : message_(std::move(message)) {}
    void Resize(size_t clients) { state_.assign(clients, Client{}); }
    void Step(size_t index, engine::Context& ctx);
    // True while client `index` still waits for its promotion picture.
    bool Busy(size_t index) const;

  private:
    enum class Phase { Waiting, Posted, Done };
    struct Client {
        Phase phase = Phase::Waiting;
        double postedAt = 0;
    };
    std::string message_;
    std::vector<Client> state_;
};

}  // namespace battle
