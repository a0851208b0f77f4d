#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace fx::test {

struct ToolRun {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// Runs rimflare-render (the build's, or the copy named by `program`) with the arguments in the given
// working folder, as a user would from a shell.
ToolRun runRenderTool(const std::vector<std::string>& arguments, const std::filesystem::path& workFolder,
                      const std::filesystem::path& program = KORVA_RENDER_TOOL);

// A fresh empty folder under the system's temporary folder, removed by the destructor.
class ScratchFolder {
 public:
  explicit ScratchFolder(const std::string& name);
  ~ScratchFolder();
  const std::filesystem::path& path() const { return path_; }
  std::vector<std::string> fileNames() const;

 private:
  std::filesystem::path path_;
};

}  // namespace fx::test
