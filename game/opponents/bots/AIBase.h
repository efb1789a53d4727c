#pragma once
// AIBase: the base data of an online bot and its owner test.
//
// IsMine: outside a room always; inside one when this client controls the bot's network view
// (bots are room objects, so the master client). SetDestination moves the bot only there and
// only while its navigation agent is enabled; a destination equal to the one the agent already
// has costs no new path search (the call is skipped), so callers may hand it every frame.
#include <cstdint>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/base/Math.h"
#include "engine/core/objects/Component.h"
#include "engine/nav/NavMeshAgent.h"
#include "net/NetworkView.h"

namespace game {

class AIAnim;
class CharacterTargetList;

class AIBase : public engine::Component {
  public:
    int ModelID = 0;  // index into the match controller's enemyDeathPrefabs (template data)
    int HP = 0;
    int MaxHP = 0;
    int poisonGasCount = 0;  // nothing changes it
    int AIModelIndex = 0;    // no behaviour
    int AIMaskIndex = -1;    // no behaviour
    std::string AIID;        // display name: kill feed, target names, the ID of its shots
    std::string enemyID;     // name of the last attacker
    bool isInjuredEsc = false;
    float oriSpeed = 0;          // no behaviour
    bool IsBornOnPlain = false;  // skips the temperament draw; nothing sets it
    bool IsSail = false, IsEscapeToSafe = false, NoBoatToEsc = false;

    engine::Ref<engine::AudioSource> audioSource;
    engine::Ref<engine::NavMeshAgent> nav;
    engine::Ref<AIAnim> aiAnim;
    engine::Ref<CharacterTargetList> cTargetsList;
    engine::Ref<net::NetworkView> photonView;
    uint8_t deathReason = 0;  // 4: health ran out outside the circle (the per-second loss)

    static constexpr uint8_t kDeathByCircle = 4;

    bool IsPoisoning() const { return poisonGasCount > 0; }
    bool IsMine() const;
    void SetDestination(engine::Vector3 TargetPos);

  protected:
    // Takes the network view, animator facade, target list, agent and audio source from the
    // object where not yet cached.
    void CacheParts();
};

}  // namespace game
