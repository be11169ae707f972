// The manual page and the shell completions against the program itself:
// every command and every option that the help texts list is in each, and
// the completions complete.

// GCC 12 with AddressSanitizer (make sanitize) warns that a std::function in
// <regex>'s automaton "may be used uninitialized": a false alarm about the
// standard library's own code, left as it is.
#include <regex>
#include <set>

#include "CliTestUtil.h"

namespace {

const std::string kCliDir = std::string(IMGENV_SOURCE_DIR) + "/app/cli/";

// The commands in the overview's "Commands:" list.
std::vector<std::string> Commands(const std::string& overview) {
  std::vector<std::string> commands;
  const std::size_t at = overview.find("Commands:\n");
  const std::string list = overview.substr(at, overview.find("\n\n", at) - at);
  const std::regex line(R"(\n  ([a-z]+) )");
  for (auto it = std::sregex_iterator(list.begin(), list.end(), line); it != std::sregex_iterator();
       ++it)
    commands.push_back((*it)[1]);
  return commands;
}

// The options in a help text's "Options:" list: "-o", "--outdir", "-j", ...
std::set<std::string> Options(const std::string& help) {
  std::set<std::string> options;
  const std::regex line(R"(\n  (-[-a-z]+)(, (--[-a-z]+))?)");
  for (auto it = std::sregex_iterator(help.begin(), help.end(), line); it != std::sregex_iterator();
       ++it) {
    options.insert((*it)[1]);
    if ((*it)[3].matched) options.insert((*it)[3]);
  }
  return options;
}

// Whether text names word on its own, not as part of a longer option.
bool Names(const std::string& text, const std::string& word) {
  const std::regex whole("(^|[^-a-z])" + std::regex_replace(word, std::regex("-"), "\\-") +
                         "($|[^-a-z])");
  return std::regex_search(text, whole);
}

// The manual page as man shows it: groff's "\-" is a plain minus.
std::string ManPage() {
  return std::regex_replace(Slurp(kCliDir + "imgenv.1"), std::regex(R"(\\-)"), "-");
}

}  // namespace

class CliDocs : public Cli {
protected:
  // What bash offers in the folder work for the words typed so far (shell
  // words, the last one being completed, '' for a new one), one per line,
  // sorted.
  std::string BashCompletes(const std::string& words) const {
    WriteFile(Path(".complete.sh"),
              "source '" + kCliDir + "completion/imgenv.bash'\n"
              "COMP_WORDS=(" + words + ")\nCOMP_CWORD=$((${#COMP_WORDS[@]} - 1))\n"
              "_imgenv\nprintf '%s\\n' \"${COMPREPLY[@]}\" | LC_ALL=C sort\n");
    fs::create_directories(Path("work"));
    const Result r = RunShell("cd work && bash ../.complete.sh");
    fs::remove(Path(".complete.sh"));
    EXPECT_EQ(r.err, "") << words;
    return r.out;
  }
};

TEST_F(CliDocs, EveryCommandAndOptionIsInTheManualAndTheCompletions) {
  const std::string man = ManPage();
  const std::string zsh = Slurp(kCliDir + "completion/_imgenv");
  const std::vector<std::string> commands = Commands(Run("--help").out);
  ASSERT_GE(commands.size(), 4u);
  std::string firstWords = BashCompletes("imgenv ''");
  for (const std::string& command : commands) {
    EXPECT_NE(man.find("\n.BI \"" + command + " "), std::string::npos) << command;
    EXPECT_NE(zsh.find("'" + command + ":"), std::string::npos) << command;
    EXPECT_TRUE(Names(firstWords, command)) << command << " in\n" << firstWords;
    const std::set<std::string> options = Options(Run(command + " --help").out);
    ASSERT_TRUE(options.count("--help")) << command;
    const std::string bash = BashCompletes("imgenv " + command + " -");
    for (const std::string& option : options) {
      EXPECT_TRUE(Names(man, option)) << command << " " << option << " in app/cli/imgenv.1";
      EXPECT_TRUE(Names(zsh, option)) << command << " " << option << " in app/cli/completion/_imgenv";
      EXPECT_TRUE(Names(bash, option)) << command << " " << option
                                       << " in app/cli/completion/imgenv.bash:\n" << bash;
    }
  }
}

TEST_F(CliDocs, BashCompletes) {
  fs::create_directories(Path("work/sub"));
  WriteFile(Path("work/a.env"), "");
  WriteFile(Path("work/b.bmp"), "");
  const struct {
    const char* words;
    const char* offered;
  } cases[] = {
      {"imgenv tr", "trace\n"},
      {"imgenv --v", "--version\n"},
      {"imgenv help p", "plot\n"},
      {"imgenv trace --thr", "--threshold\n"},
      {"imgenv trace --pen", "--pen\n--pen-tolerance\n"},
      {"imgenv trace --edge c", "centre\n"},
      {"imgenv trace b.bmp --range ''", "\n"},
      {"imgenv trace b.bmp --outdir ''", "sub\n"},
      {"imgenv trace ''", "a.env\nb.bmp\nsub\n"},
      {"imgenv dump ''", "a.env\nsub\n"},
      {"imgenv plot a.env --s", "--scale\n--size\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(BashCompletes(c.words), c.offered) << c.words;
}

// The manual page as groff reads it: no warning; the completions as their
// shells parse them.
TEST_F(CliDocs, FilesParse) {
  const Result man = RunShell("groff -man -ww -z '" + kCliDir + "imgenv.1'");
  EXPECT_EQ(man.code, 0);
  EXPECT_EQ(man.err, "");
  EXPECT_NE(ManPage().find("\"imgenv " IMGENV_VERSION "\""), std::string::npos)
      << "the manual page names the version the program prints";
  EXPECT_EQ(RunShell("bash -n '" + kCliDir + "completion/imgenv.bash'").code, 0);
  const Result zsh = RunShell("zsh -n '" + kCliDir + "completion/_imgenv'");
  EXPECT_EQ(zsh.code, 0) << zsh.err;
}
