#pragma once
// Age: the first-run age gate. With an age stored under "UserAge" it starts the ads at once and removes its
// panel unseen; otherwise it shows the panel, whose slider sets the age and whose confirm control stores it
// (whole years, truncated) and starts the ads.
#include <string>

#include "game/StoredKeys.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeRegistry.h"

namespace fl {

class Button;
class Slider;
class Label;

class Age : public Component {
  public:
    static void Describe(TypeBuilder<Age>& t);

    static constexpr const char* AgeKey = StoredKeys::UserAge;

    Ref<Slider> age;
    Ref<Label> ageText;
    // Optional: the confirm control, kept unusable (and drawn so) while the slider gives no age, so that a
    // press at 0 is not a press that silently does nothing.
    Ref<Button> confirmButton;

    void Awake() override;
    void Start() override;

    void SetText();
    void Confirm();

  private:
    static void StartAds();
    void UpdateConfirm();
};

}  // namespace fl
