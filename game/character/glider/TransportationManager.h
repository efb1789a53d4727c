#pragma once
// TransportationManager: the scene's registry of cars, bikes, horses and gliders, through which
// remote calls find them by name.
//
// Members add and remove themselves; each renames its own object, when it registers, to its
// kind ("Car", "bike", "horse" or "glider") followed by the decimal view id of its network
// view, with no separator. The boarding receivers and the falling-device receiver look names up
// here; nothing else reads or edits the lists.
//
// Choices:
// - Add refuses a member already listed and Remove is harmless for one that is not, so a
//   repeated registration can never list an object twice.
// - Find walks a list from index 0 and returns the first live object of that name: a name from
//   the wire is only ever compared, never used to create or reach anything else.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/objects/Component.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/runtime/Context.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class TransportationManager : public engine::Component {
  public:
    static engine::Ref<TransportationManager>& _Instance() {
        return engine::InstanceSlot<TransportationManager>();
    }

    using List = std::vector<engine::Ref<engine::GameObject>>;
    List carList;
    List bikeList;
    List horseList;
    List gliderList;

    void Awake() override;

    // The registry name of a member: kind + decimal view id ("glider12").
    static std::string MemberName(std::string_view kind, int32_t viewId);
    // Appends the object unless it is listed already; false when it was.
    static bool Add(List& list, engine::GameObject& member);
    // Takes the object out; false when it was not listed.
    static bool Remove(List& list, const engine::GameObject& member);
    static bool Contains(const List& list, const engine::GameObject& member);
    // The first live object of the list with exactly that name, or null.
    static engine::GameObject* Find(const List& list, std::string_view name);
};

// Registers TransportationManager.
void RegisterTransportationManager(engine::TypeRegistry& registry);

}  // namespace game
