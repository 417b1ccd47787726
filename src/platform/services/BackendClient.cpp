#include "platform/services/BackendClient.h"

namespace ra {

bool BackendClient::IsSignedIn() { return false; }

}  // namespace ra
