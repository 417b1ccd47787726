/*
 * Closes a panel; onClose listeners run with its object already inactive.
 */
#include "platform/ui/Panel.h"

#include "platform/engine/GameObject.h"

namespace ra {

void Panel::Close() {
  gameObject()->SetActive(false);
  onClose.Invoke();
}

}  // namespace ra
