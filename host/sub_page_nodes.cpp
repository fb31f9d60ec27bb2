// Nodes stay reachable from a list that is never destroyed, so that a leak
// check at exit does not take them for lost.

#include "host/sub_page_nodes.h"

#include <vector>

namespace host {

SubPageNode* NewSubPageNode() {
  static auto* const nodes = new std::vector<SubPageNode*>;
  auto* node = new SubPageNode;
  InitRecord(*node);
  nodes->push_back(node);
  return node;
}

}  // namespace host
