#include "keywords.h"

namespace korvelin {

bool DispatchKeyword(std::string_view) { return false; }

}  // namespace korvelin
