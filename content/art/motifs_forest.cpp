#include "content/art/pen.h"

namespace vaq::content {

void add_forest_motifs(std::map<std::string, Motif>&) {}

}  // namespace vaq::content
