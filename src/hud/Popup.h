#pragma once
// Popup: a panel that buttons open and close from scene data ("onClick": [{"target": "#confirm", "type":
// "Popup", "method": "Open"}]), for questions and lists that sit over a screen without changing its state.
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace fl {

class Popup : public Component {
  public:
    static void Describe(TypeBuilder<Popup>& t);

    void Open();
    void Close();
};

}  // namespace fl
