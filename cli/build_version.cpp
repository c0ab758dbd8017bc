/*
 * Joins string literal macros into the two-line version text.
 */
#include "build_version.h"
#include "options.h"

namespace korvelin::cli {

std::string VersionText() {
    return "korvelin-fmt " KORVELIN_VERSION "\ncommit " KORVELIN_COMMIT "\n";
}

}  // namespace korvelin::cli
