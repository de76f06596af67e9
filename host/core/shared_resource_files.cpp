// Reference counts of open resource files.
#include "host/core/shared_resource_files.h"

#include <map>

#include "toolbox/resources.h"

namespace lumet {
namespace {

// Keeps a use count per reference number in one map for the process. An entry exists only while
// its count is above zero: a file opened twice stays open after the first close.
std::map<int16_t, int>& Users() {
  static std::map<int16_t, int> users;
  return users;
}

}  // namespace

int16_t OpenSharedResourceFile(const std::string& path) {
  int16_t file = OpenResourceFile(path.c_str());
  if (file == NoResourceFile) return NoResourceFile;
  ++Users()[file];
  return file;
}

void CloseSharedResourceFile(int16_t file) {
  auto found = Users().find(file);
  // A number without an entry, NoResourceFile among them, is ignored.
  if (found == Users().end()) return;
  if (--found->second == 0) {
    Users().erase(found);
    CloseResFile(file);
  }
}

}  // namespace lumet
