/*
 * Open and Close switch the object's active state, and Describe registers them by name for scene
 * data.
 */
#include "hud/Popup.h"

#include "platform/core/GameObject.h"

namespace fl {

void Popup::Describe(TypeBuilder<Popup>& t) {
    t.Method("Open", &Popup::Open);
    t.Method("Close", &Popup::Close);
}

void Popup::Open() {
    gameObject().SetActive(true);
}

void Popup::Close() {
    gameObject().SetActive(false);
}

}  // namespace fl
