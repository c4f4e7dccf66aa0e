/*
 * Registers the shadow's colour, offset and softness as named fields.
 */
#include "platform/ui/Shadow.h"

namespace fl {

void Shadow::Describe(TypeBuilder<Shadow>& t) {
    t.Field("color", &Shadow::color);
    t.Field("offset", &Shadow::offset);
    t.Field("softness", &Shadow::softness);
}

}  // namespace fl
