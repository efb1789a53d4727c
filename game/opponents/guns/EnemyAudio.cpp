/*
 * Turns animation events on a computer opponent into sounds, gun effects and shots. Awake binds
 * once to one opponent on the parent object, and the handlers reach it through Holder, which hides
 * whether it is a bot or an offline enemy. Body events then play a clip from the shared sound bank
 * on this object's source, while gun events first ask the holder for the gun in hand and its
 * index, and play on that gun's source. With nothing bound, every event does nothing.
 */
#include "game/opponents/guns/EnemyAudio.h"

#include <algorithm>
#include <cmath>

#include "engine/core/objects/GameObject.h"
#include "engine/core/reflection/TypeRegistry.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/flow/profile/AudioClipManager.h"
#include "game/flow/profile/PrefKeys.h"
#include "game/flow/startup/RPCSender.h"
#include "game/opponents/AIMotor.h"
#include "game/opponents/guns/EnemyGunHolder.h"
#include "game/opponents/guns/EnemyWeapon.h"

namespace game {

namespace {
void PlayOn(engine::AudioSource* source, const engine::AudioClip& clip, float scale) {
    if (source && clip) source->PlayOneShot(clip, scale);
}
// Bounds-checked lookup: with three clips, index 2 gives the last one and index 3 gives null, so a
// gun the bank has no clip for stays silent.
const engine::AudioClip* ClipAt(const std::vector<engine::AudioClip>& list, int index) {
    if (index < 0 || index >= static_cast<int>(list.size())) return nullptr;
    return &list[static_cast<size_t>(index)];
}
}  // namespace

void EnemyAudio::Awake() {
    enemyAudio = GetComponent<engine::AudioSource>();
    float stored = engine::PlayerPrefs::GetFloat(PrefKeys::Volume, 1.0f);
    // The finite test must come before the clamp, because clamping NaN gives NaN back. A stored
    // 1.7 becomes 1, -0.2 becomes 0, and NaN or an infinity becomes 1.
    volum = std::isfinite(stored) ? std::clamp(stored, 0.0f, 1.0f) : 1.0f;
    engine::Transform* parent = transform().parent();
    if (!parent) return;
    engine::GameObject& body = parent->gameObject();
    if (RPCSender::InRoom()) {
        enemy = body.GetComponent<AIMotor>();
        return;
    }
    for (auto& c : body.components()) {
        // A bot is a gun holder too, so without this skip the next cast would accept it as the
        // offline enemy.
        if (dynamic_cast<AIMotor*>(c.get())) continue;
        if (auto* holder = dynamic_cast<EnemyGunHolder*>(c.get())) {
            enemyOffline = c.get();
            // The same object is kept twice: the Ref tells whether it still exists, the raw
            // pointer gives its gun interface without another cast.
            offlineHolder_ = holder;
            break;
        }
    }
}

EnemyGunHolder* EnemyAudio::Holder() const {
    if (AIMotor* bot = enemy.Get()) return bot;
    // The raw pointer is handed out only while the Ref beside it still holds, since the pointer
    // alone cannot show that the enemy is gone.
    return enemyOffline ? offlineHolder_ : nullptr;
}

void EnemyAudio::StepAudio() {
    if (!Holder()) return;
    if (AudioClipManager* bank = AudioClipManager::Instance().Get())
        PlayOn(enemyAudio.Get(), bank->playerStep, volum);
}

void EnemyAudio::JumpAudio() {
    if (!Holder()) return;
    if (AudioClipManager* bank = AudioClipManager::Instance().Get())
        PlayOn(enemyAudio.Get(), bank->playerJump, volum);
}

void EnemyAudio::DeathAudio() {
    if (!Holder()) return;
    if (AudioClipManager* bank = AudioClipManager::Instance().Get())
        PlayOn(enemyAudio.Get(), bank->death, 1.0f);
}

void EnemyAudio::ShootAudio() {
    EnemyGunHolder* holder = Holder();
    if (!holder) return;
    // GunInHand leaves the index untouched when it returns null, so it has to start at an invalid
    // value.
    int index = -1;
    EnemyWeapon* gun = holder->GunInHand(index);
    if (!gun || index < 0) return;
    // Comes before the bank is looked up, so the shot effect still shows when there is no bank or
    // clip.
    gun->PlayShotEffect();
    AudioClipManager* bank = AudioClipManager::Instance().Get();
    if (!bank) return;
    if (const engine::AudioClip* clip = ClipAt(bank->gunShoot, index))
        PlayOn(gun->audioSource.Get(), *clip, volum);
}

void EnemyAudio::ReloadAudio() {
    EnemyGunHolder* holder = Holder();
    if (!holder) return;
    int index = -1;
    EnemyWeapon* gun = holder->GunInHand(index);
    if (!gun || index < 0) return;
    AudioClipManager* bank = AudioClipManager::Instance().Get();
    if (!bank) return;
    if (const engine::AudioClip* clip = ClipAt(bank->gunReload, index))
        PlayOn(gun->audioSource.Get(), *clip, volum);
}

void EnemyAudio::ReloadOver() {
    if (AIMotor* bot = enemy.Get()) bot->OnReload();
}

void EnemyAudio::AttackMotion() {
    if (AIMotor* bot = enemy.Get(); bot && bot->IsMine()) bot->AttackMotion();
}

void RegisterEnemyAudio(engine::TypeRegistry& reg) {
    reg.Component<EnemyAudio>("EnemyAudio");
    // These strings are what the animations call, so renaming one here cuts its event off from the
    // handler.
    reg.Method<&EnemyAudio::StepAudio>("StepAudio");
    reg.Method<&EnemyAudio::JumpAudio>("JumpAudio");
    reg.Method<&EnemyAudio::DeathAudio>("DeathAudio");
    reg.Method<&EnemyAudio::ShootAudio>("ShootAudio");
    reg.Method<&EnemyAudio::ReloadAudio>("ReloadAudio");
    reg.Method<&EnemyAudio::ReloadOver>("ReloadOver");
    reg.Method<&EnemyAudio::AttackMotion>("AttackMotion");
}

}  // namespace game
