/*
 * Plays the player's sounds in answer to animation events. Awake picks the online or offline
 * controller once, and DrawnModel uses it to find the model of the current slot. Step, jump and
 * death sounds come from the player's own audio source, weapon sounds from the model's. Clips are
 * looked up in the shared bank at each event, so a missing bank only means silence.
 */
#include "game/legacy/PlayerAudioPlay.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/core/objects/GameObject.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/character/weapons/firing/ComPonentControl.h"
#include "game/flow/profile/AudioClipManager.h"
#include "game/flow/startup/RPCSender.h"
#include "game/legacy/PlayerMoveControl.h"
#include "game/legacy/PlayerMoveControlOffline.h"

namespace game {

void PlayerAudioPlay::Awake() {
    playerAudio = GetComponent<engine::AudioSource>();
    // Read once, so a volume changed later does not reach this component until another one is
    // created.
    volum = engine::PlayerPrefs::GetFloat("Volume", 1.0f);
    if (RPCSender::InRoom())
        playerM = GetComponent<PlayerMoveControl>();
    else
        playerMO = GetComponent<PlayerMoveControlOffline>();
}

// Goes by useWeaponID alone, not by the drawn flags. Slot and id are both range-checked, and
// weaponId is written only once both are valid.
engine::GameObject* PlayerAudioPlay::DrawnModel(int* weaponId) const {
    LegacyPlayer* p = playerM ? playerM.Get() : playerMO.Get();
    if (!p || p->useWeaponID < 0 || p->useWeaponID > 2) return nullptr;
    const int id = p->weaponIDs[static_cast<size_t>(p->useWeaponID)];
    if (id < 0 || id >= static_cast<int>(p->weapons.size())) return nullptr;
    if (weaponId) *weaponId = id;
    return p->weapons[static_cast<size_t>(id)].Get();
}

namespace {

// Takes a null source, so callers can pass a component lookup straight in.
void PlayOn(engine::AudioSource* source, const engine::AudioClip& clip, float volume) {
    if (source && !clip.empty()) source->PlayOneShot(clip, volume);
}

// Returns a pointer into the bank's own list, or null for an index outside it; nothing is copied.
const engine::AudioClip* ClipAt(const std::vector<engine::AudioClip>& clips, int index) {
    if (index < 0 || index >= static_cast<int>(clips.size())) return nullptr;
    return &clips[static_cast<size_t>(index)];
}

}  // namespace

void PlayerAudioPlay::StepAudio() {
    if (AudioClipManager* bank = AudioClipManager::Instance().Get())
        PlayOn(playerAudio.Get(), bank->playerStep, volum);
}

void PlayerAudioPlay::JumpAudio() {
    if (AudioClipManager* bank = AudioClipManager::Instance().Get())
        PlayOn(playerAudio.Get(), bank->playerJump, volum);
}

void PlayerAudioPlay::DeathAudio() {
    if (AudioClipManager* bank = AudioClipManager::Instance().Get())
        PlayOn(playerAudio.Get(), bank->death, 1.0f);
}

void PlayerAudioPlay::MeleeAudio() {
    AudioClipManager* bank = AudioClipManager::Instance().Get();
    engine::GameObject* model = DrawnModel(nullptr);
    if (bank && model)
        PlayOn(model->GetComponentInChildren<engine::AudioSource>(true), bank->meleeAttack, volum);
}

void PlayerAudioPlay::ShootAudio() {
    int id = 0;
    engine::GameObject* model = DrawnModel(&id);
    if (!model) return;
    // Comes before the bank lookup, so the shot effects run even when there is no clip to play.
    if (ComPonentControl* effects = model->GetComponentInChildren<ComPonentControl>(true)) effects->SetIE();
    AudioClipManager* bank = AudioClipManager::Instance().Get();
    if (const engine::AudioClip* clip = bank ? ClipAt(bank->gunShoot, id) : nullptr)
        PlayOn(model->GetComponentInChildren<engine::AudioSource>(true), *clip, volum);
}

void PlayerAudioPlay::ReloadAudio() {
    int id = 0;
    engine::GameObject* model = DrawnModel(&id);
    AudioClipManager* bank = AudioClipManager::Instance().Get();
    if (!model || !bank) return;
    if (const engine::AudioClip* clip = ClipAt(bank->gunReload, id))
        PlayOn(model->GetComponentInChildren<engine::AudioSource>(true), *clip, volum);
}

}  // namespace game
