/*
 * Takes a weighted promotion list from the host or the preferences, draws entries on a timer and
 * shows their pictures on a button that opens a link. Both list sources fill three parallel
 * vectors, where one index means one entry, and start the repeating draw. A draw goes through
 * LoadPicture, which reads the cache or downloads, and ends in OnLoaded, the step that enables the
 * buttons. Loads finish later through a callback, so a running number ties each completion to its
 * request.
 */
#include "game/ui/lobby/ClickButtonToWeb.h"

#include <charconv>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "engine/core/base/Log.h"
#include "engine/core/base/Random.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/reflection/TypeRegistry.h"
#include "engine/core/runtime/Application.h"
#include "engine/core/runtime/Context.h"
#include "engine/host/Downloads.h"
#include "engine/host/HostBridge.h"
#include "engine/host/PngCodec.h"
#include "engine/prefs/PlayerPrefs.h"

namespace game {

namespace fs = std::filesystem;

namespace {

// A weight as the list carries it: a whole decimal number 0..kMaxWeight, nothing around it.
bool ReadWeight(std::string_view text, int32_t* out) {
    // Four characters are enough for 1000, and the limit keeps the parsed value far from overflow.
    // Leading zeros pass, so "0050" reads as 50.
    if (text.empty() || text.size() > 4) return false;
    int32_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end check rejects trailing text: "12a" parses as 12 but stops before the "a".
    if (ec != std::errc() || end != text.data() + text.size()) return false;
    if (value < 0 || value > ClickButtonToWeb::kMaxWeight) return false;
    *out = value;
    return true;
}

void Refused(const std::string& url, std::string_view reason) {
    auto& ctx = engine::Context::Current();
    engine::LogWarning("promotion: entry refused (" + std::string(reason) + ")");
    // The address goes only to the trace; the log line above carries just the reason.
    if (ctx.Trace().Enabled()) ctx.Trace().Emit("promo_refused", {{"url", url}, {"reason", reason}});
}

// Writes the bytes next to the target and renames them over it, so a reader never sees half.
bool WriteAtomically(const std::string& target, const std::string& bytes) {
    // The temporary file lies in the target's own folder, so the rename stays within one file
    // system.
    std::string temp = target + ".part";
    {
        // The inner block closes the stream, which flushes its buffer, before the file is renamed.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()))) return false;
    }
    std::error_code ec;
    fs::rename(temp, target, ec);
    if (ec) fs::remove(temp, ec);
    return !ec;
}

}  // namespace

std::string ClickButtonToWeb::CacheName(std::string_view url) {
    uint32_t hash = 2166136261u;
    // Bytes are read as unsigned, because a negative char would be sign-extended and change the
    // upper bits of the hash.
    for (unsigned char c : url) {
        hash ^= c;
        hash *= 16777619u;
    }
    // The signed view can give a name with a minus sign: an empty address keeps the start value
    // 2166136261 and becomes "-2128831035". Changing the hash or this format would leave files
    // already cached unfound.
    return std::to_string(static_cast<int32_t>(hash));
}

std::vector<int> ClickButtonToWeb::Slots(const std::vector<int32_t>& weights) {
    std::vector<int> slots;
    // Weights {3, 0, 2} give slots 0,0,0,2,2. Weights {8, 5} give eight 0s and two 1s, because
    // filling stops at ten; a zero or negative weight gets no slot.
    for (size_t i = 0; i < weights.size() && static_cast<int>(slots.size()) < kMaxSlots; ++i)
        for (int32_t w = 0; w < weights[i] && static_cast<int>(slots.size()) < kMaxSlots; ++w)
            slots.push_back(static_cast<int>(i));
    return slots;
}

void ClickButtonToWeb::Awake() {
    // Without a profile folder (some tests) pictures are downloaded every time, never cached.
    const std::string& profile = engine::Application::persistentDataPath();
    // The closing slash is part of the path because file names are appended to it directly.
    path = profile.empty() ? std::string() : profile + "/ImageCache/";
    if (!path.empty()) {
        std::error_code ec;
        fs::create_directories(path, ec);
        if (ec) engine::LogError("promotion: cannot create the image cache folder");
        engine::Downloads::Of(engine::Context::Current()).SetCacheFolder(path);
    }
    if (buttonWebImage) {
        button = buttonWebImage->GetComponent<engine::Button>();
        // Only the scene with build index 0 looks up the animator; elsewhere buttonAnim stays null
        // and the animation step just draws its number.
        if (engine::Context::Current().ActiveScene().buildIndex == 0)
            buttonAnim = buttonWebImage->GetComponent<engine::Animator>();
    }
    // Both buttons stay disabled until OnLoaded has a picture to show, so there is nothing to tap
    // before that.
    if (button) button->interactable = false;
    if (buttonCloseWeb) buttonCloseWeb->interactable = false;
    OnChangeBtnAnim();
    // The timer names its method by string, so the name must match the one registered at the end.
    InvokeRepeating("OnChangeBtnAnim", 30.0f, 30.0f);
}

void ClickButtonToWeb::OnEnable() {
    PicLink.clear();
    Pics.clear();
    Links.clear();
    Pros.clear();
}

void ClickButtonToWeb::OnDisable() {
    CancelInvoke();
}

void ClickButtonToWeb::OnGetPicLink(std::string msg) {
    // The pieces are views into msg, so msg must stay unchanged while they are in use; accepted
    // entries are copied out.
    std::vector<std::string_view> pieces;
    std::string_view rest(msg);
    for (;;) {
        size_t cut = rest.find(';');
        // At the last piece cut is npos and substr takes the whole rest. "a;b;5;" gives four
        // pieces, the last one empty.
        pieces.push_back(rest.substr(0, cut));
        if (cut == std::string_view::npos) break;
        rest.remove_prefix(cut + 1);
    }
    size_t taken = 0;
    // Writing i + 2 < size avoids subtracting from an unsigned size, which would wrap for a
    // one-piece message. A refused triple is skipped whole, so the next one still starts on its
    // picture, and it does not count towards the limit.
    for (size_t i = 0; i + 2 < pieces.size() && taken < kMaxEntriesPerMessage; i += 3) {
        std::string picture(pieces[i]), link(pieces[i + 1]);
        int32_t weight = 0;
        if (!engine::IsWebAddress(picture)) {
            Refused(picture, "picture address");
            continue;
        }
        if (!engine::IsWebAddress(link)) {
            Refused(link, "link address");
            continue;
        }
        if (!ReadWeight(pieces[i + 2], &weight)) {
            Refused(picture, "weight");
            continue;
        }
        PicLink.push_back(std::move(picture));
        PicLink.push_back(std::move(link));
        PicLink.emplace_back(pieces[i + 2]);
        ++taken;
    }
    if (pieces.size() % 3 != 0)
        engine::LogWarning("promotion: incomplete entry at the end of the list dropped");
    // The walk covers everything received since the component was enabled. After a first message
    // of two entries, a second with one leaves three triples here, and Pics grows from 2 to 5.
    for (size_t k = 0; k + 2 < PicLink.size(); k += 3) {
        Pics.push_back(PicLink[k]);
        Links.push_back(PicLink[k + 1]);
        int32_t weight = 0;
        // The result can be ignored because this text already passed the same check before it was
        // stored.
        ReadWeight(PicLink[k + 2], &weight);
        Pros.push_back(weight);
    }
    for (size_t i = 0; i < Pics.size(); ++i) {
        std::string n = std::to_string(i);
        engine::PlayerPrefs::SetString("Pic" + n, Pics[i]);
        engine::PlayerPrefs::SetString("Link" + n, Links[i]);
        engine::PlayerPrefs::SetInt("Pro" + n, Pros[i]);
    }
    engine::PlayerPrefs::SetString("Pic" + std::to_string(Pics.size()), "");
    auto& ctx = engine::Context::Current();
    if (ctx.Trace().Enabled()) ctx.Trace().Emit("promo", {{"entries", taken}});
    InvokeRepeating("OnShowWebButton", 1.0f, 30.0f);
}

void ClickButtonToWeb::OnGameEnd() {
    for (int i = 0; i < kMaxStoredEntries; ++i) {
        std::string n = std::to_string(i);
        std::string picture = engine::PlayerPrefs::GetString("Pic" + n, "");
        // The default is empty too, so a profile that never stored a list ends the loop at once.
        if (picture.empty()) break;
        Pics.push_back(std::move(picture));
        Links.push_back(engine::PlayerPrefs::GetString("Link" + n, ""));
        // The stored weight is not range-checked here; Slots bounds its effect by skipping
        // negative values and stopping at ten slots.
        Pros.push_back(engine::PlayerPrefs::GetInt("Pro" + n, 0));
    }
    engine::LogError("Pics.Count" + std::to_string(Pics.size()) + ":Links.Count" +
                     std::to_string(Links.size()) + ":Pros.Count" + std::to_string(Pros.size()));
    InvokeRepeating("OnShowWebButton", 0.5f, 30.0f);
}

void ClickButtonToWeb::OnGetTitleSuccess_picture(std::string msg) {
    if (!engine::IsWebAddress(msg)) {
        Refused(msg, "picture address");
        return;
    }
    // The picture is paired with the link held at this moment, so the matching link callback has
    // to arrive first.
    LoadPicture(PicsNum, msg, linkValue);
}

void ClickButtonToWeb::OnGetTitleSuccess_link(std::string msg) {
    if (!engine::IsWebAddress(msg)) {
        Refused(msg, "link address");
        return;
    }
    linkValue = std::move(msg);
}

void ClickButtonToWeb::OnShowWebButton() {
    if (Pics.empty() || Links.empty() || Pros.empty()) return;
    // The shortest of the three lists sets the range, so a drawn index is valid in each of them.
    size_t count = std::min({Pics.size(), Links.size(), Pros.size()});
    std::vector<int32_t> weights(Pros.begin(), Pros.begin() + static_cast<std::ptrdiff_t>(count));
    std::vector<int> slots = Slots(weights);
    // When no weight is positive nothing is drawn, and the picture already shown stays.
    if (slots.empty()) return;
    // A uniform draw over the slots gives the weighted odds: with weights 3 and 2, the first entry
    // comes up in 3 of 5 draws.
    int entry = slots[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(slots.size()) - 1))];
    LoadPicture(entry, Pics[static_cast<size_t>(entry)], Links[static_cast<size_t>(entry)]);
}

void ClickButtonToWeb::LoadPicture(int entry, const std::string& picture, const std::string& link) {
    // Stored lists come from the preferences, which anything on the device may have edited.
    if (!engine::IsWebAddress(picture)) {
        Refused(picture, "picture address");
        return;
    }
    // The number rises only after the address check, so a refused address does not invalidate a
    // load still under way.
    uint64_t load = ++loadNumber_;
    std::string file = path + CacheName(picture);
    std::error_code ec;
    // Without a cache folder, file would be a bare name looked up in the working directory, hence
    // the test on path first. The error-code overload makes a failed lookup count as not cached
    // instead of throwing.
    bool cached = !path.empty() && fs::is_regular_file(file, ec);
    engine::Ref<ClickButtonToWeb> self(this);
    // The strings are captured by copy because the arguments may refer to elements of Pics and
    // Links, which can change before the load completes. The reference to the component is tested
    // for the case that it is gone by then.
    auto done = [self, load, entry, picture, link, cached](const engine::PictureResult& result) {
        if (self) self->OnLoaded(load, entry, picture, link, cached, result);
    };
    auto& downloads = engine::Downloads::Of(engine::Context::Current());
    downloads.FetchPicture(cached ? "file://" + fs::absolute(file, ec).string() : picture, std::move(done));
}

void ClickButtonToWeb::OnLoaded(uint64_t load, int entry, const std::string& picture, const std::string& link,
                                bool fromCache, const engine::PictureResult& result) {
    if (load != loadNumber_) return;  // a later load was started; its completion decides
    if (!result.ok) {
        ++refusedLoads;
        Refused(picture, result.reason);
        return;
    }
    std::string file = path + CacheName(picture);
    // A picture that came from the cache is not written back. A failed write only logs a warning,
    // and the picture is still shown.
    if (!fromCache && !path.empty()) {
        std::string why;
        std::string png = engine::EncodePng(result.picture, &why);
        if (png.empty() || !WriteAtomically(file, png))
            engine::LogWarning("promotion: the picture could not be cached");
    }
    PicsNum = entry;
    pictureValue = picture;
    linkValue = link;
    if (buttonWebImage) buttonWebImage->sprite.name = "ImageCache/" + CacheName(picture);
    if (button) button->interactable = true;
    if (buttonCloseWeb) buttonCloseWeb->interactable = true;
    auto& ctx = engine::Context::Current();
    if (ctx.Trace().Enabled())
        ctx.Trace().Emit("promo_show", {{"entry", entry},
                                        {"picture", picture},
                                        {"link", link},
                                        {"source", fromCache ? "cache" : "download"}});
    // This must follow the enabling above, since the step returns early while the button is not
    // interactable.
    OnChangeBtnAnim();
}

void ClickButtonToWeb::OnGoToWebButton() {
    // linkValue is also a configurable field, so it may hold text that none of the callbacks has
    // checked.
    if (!engine::IsWebAddress(linkValue)) {
        engine::LogWarning("promotion: no web link to open");
        return;
    }
    engine::HostBridge::Of(engine::Context::Current()).OpenURL(linkValue);
}

void ClickButtonToWeb::OnCloseWebBtn() {
    // Nothing in this class activates these objects again, so later loads do not bring a closed
    // promotion back.
    if (buttonCloseWeb) buttonCloseWeb->gameObject().SetActive(false);
    if (buttonWebImage) buttonWebImage->gameObject().SetActive(false);
}

void ClickButtonToWeb::OnChangeBtnAnim() {
    if (!button || !button->interactable) return;
    // Both bounds are inclusive, so the status is 0, 1 or 2.
    AnimationStatus = engine::Random::Range(0, 2);
    if (buttonAnim) buttonAnim->SetInteger("AnimStatus", AnimationStatus);
}

void RegisterClickButtonToWeb(engine::TypeRegistry& reg) {
    reg.Component<ClickButtonToWeb>("ClickButtonToWeb")
        .Field("linkValue", &ClickButtonToWeb::linkValue)
        .Field("pictureValue", &ClickButtonToWeb::pictureValue)
        .Field("buttonCloseWeb", &ClickButtonToWeb::buttonCloseWeb)
        .Field("buttonWebImage", &ClickButtonToWeb::buttonWebImage);
    // Host callbacks are registered apart from the methods for buttons and timers. The strings are
    // what callers use, so renaming a method must leave them unchanged.
    reg.HostCallback<&ClickButtonToWeb::OnGetPicLink>("OnGetPicLink");
    reg.HostCallback<&ClickButtonToWeb::OnGameEnd>("OnGameEnd");
    reg.HostCallback<&ClickButtonToWeb::OnGetTitleSuccess_picture>("OnGetTitleSuccess_picture");
    reg.HostCallback<&ClickButtonToWeb::OnGetTitleSuccess_link>("OnGetTitleSuccess_link");
    reg.Method<&ClickButtonToWeb::GetTitleData_picture>("GetTitleData_picture");
    reg.Method<&ClickButtonToWeb::GetTitleData_link>("GetTitleData_link");
    reg.Method<&ClickButtonToWeb::OnGoToWebButton>("OnGoToWebButton");
    reg.Method<&ClickButtonToWeb::OnCloseWebBtn>("OnCloseWebBtn");
    reg.Method<&ClickButtonToWeb::OnShowWebButton>("OnShowWebButton");
    reg.Method<&ClickButtonToWeb::OnChangeBtnAnim>("OnChangeBtnAnim");
}

}  // namespace game
