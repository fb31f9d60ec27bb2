// The user name as "toc_signon" and the sign-on frame carry it.

#include <string>

#include "state/strings.h"
#include "toc/commands.h"

namespace toc {

std::string NormalizeName(const std::string& name) { return state::LowerCase(name); }

}  // namespace toc
