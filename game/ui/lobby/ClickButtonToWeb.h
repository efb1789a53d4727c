#pragma once
// ClickButtonToWeb: the promotion picture button of the lobby. The host application hands it
// a weighted list of (picture URL, link URL, weight) triples as one ';'-separated message
// through the host callback OnGetPicLink; the list is copied to the preferences ("Pic<i>",
// "Link<i>", "Pro<i>") so that OnGameEnd can bring it back without the host. Every 30 s a
// picture is drawn by weight (a slot list of at most 10 entries), loaded from the image cache
// (profile folder + "/ImageCache/", one PNG per URL named by the URL's FNV-1a 32-bit hash in
// signed decimal) or downloaded and then cached; tapping it hands its link to the host's
// OpenURL. It sits in BeginScene on an object named "ClickButtonToWeb" (the host addresses
// it by that name).
//
// Outside input, so:
//   - each message is cut into complete triples (a trailing ';' or a short tail is dropped,
//     never shifting later messages); at most kMaxEntriesPerMessage triples are taken;
//   - picture and link must be http or https addresses and the weight a whole number 0-1000,
//     else that triple is dropped (traced promo_refused);
//   - pictures pass the downloads service's caps (engine/host/Downloads) and only a picture
//     decoded within them is cached, re-encoded as PNG and written atomically; a failed or
//     refused load is never cached and leaves the buttons as they were;
//   - the link tapped goes to the host bridge only (nothing here runs it), and only an http
//     or https one; cache names come from the hash only.
// Kept from the original behaviour: every message appends its pieces to the received list,
// which is walked again from the start, so a second message repeats the first's entries;
// each call adds one more 30-s repetition of the picture change until the component is
// disabled. After a list is stored an empty "Pic<count>" ends it, so a reload never brings
// back entries the latest message no longer holds. Each load carries a number and only the
// latest completion is shown; the shown picture, `pictureValue`, `linkValue` and `PicsNum`
// change together when it arrives, so the picture seen and the link tapped are one entry.
//
// Trace: promo {entries} when a list is taken; promo_show {entry, picture, link, source:
// "download"|"cache"} when a picture is shown; promo_refused {url, reason} for a dropped
// entry or a refused picture.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/objects/Component.h"
#include "engine/core/objects/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"

namespace engine {
class TypeRegistry;
struct PictureResult;
}  // namespace engine

namespace game {

class ClickButtonToWeb : public engine::Component {
  public:
    static constexpr size_t kMaxEntriesPerMessage = 100;
    static constexpr int kMaxWeight = 1000;
    static constexpr int kMaxSlots = 10;
    static constexpr int kMaxStoredEntries = 10;

    std::string linkValue;
    std::string pictureValue;
    int32_t AnimationStatus = 0;
    engine::Ref<engine::Button> buttonCloseWeb;
    engine::Ref<engine::Image> buttonWebImage;
    engine::Button* button = nullptr;
    engine::Animator* buttonAnim = nullptr;
    std::string path;
    int32_t PicsNum = -1;
    std::vector<std::string> PicLink;
    std::vector<std::string> Pics;
    std::vector<std::string> Links;
    std::vector<int32_t> Pros;
    int refusedLoads = 0;  // picture loads refused or failed (never cached)

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    // Host callbacks.
    void OnGetPicLink(std::string msg);
    void OnGameEnd();
    void OnGetTitleSuccess_picture(std::string msg);
    void OnGetTitleSuccess_link(std::string msg);
    void GetTitleData_picture() {}
    void GetTitleData_link() {}

    // Buttons and timed steps.
    void OnGoToWebButton();
    void OnCloseWebBtn();
    void OnShowWebButton();
    void OnChangeBtnAnim();

    // The cache file name of a picture URL: FNV-1a 32-bit of its text, in signed decimal.
    static std::string CacheName(std::string_view url);
    // The weighted slot list: each entry's index once per unit of weight, at most 10 slots.
    static std::vector<int> Slots(const std::vector<int32_t>& weights);

  private:
    void LoadPicture(int entry, const std::string& picture, const std::string& link);
    void OnLoaded(uint64_t load, int entry, const std::string& picture, const std::string& link,
                  bool fromCache, const engine::PictureResult& result);
    uint64_t loadNumber_ = 0;
};

void RegisterClickButtonToWeb(engine::TypeRegistry& registry);

}  // namespace game
