// Folders that another local user may write, and what that user plants in
// them at the name a run is about to write: the attacks made for real, as
// the user nobody, for the tests of every program.
#pragma once

#include <sys/types.h>

#include <string>

namespace tarvinel::test {

inline constexpr int kNobody = 65534;
// A group the tests share with nobody, who is not in it by default.
inline constexpr gid_t kTeam = 100;

enum class SharedFolder {
    Sticky,  // 1777, as /tmp
    Group,   // 2770, group kTeam, of which nobody is made a member
};

// Creates the folder at `path`, owned by the caller (root).
void makeSharedFolder(const std::string& path, SharedFolder kind);
const char* nameOf(SharedFolder kind);

// What the other user puts at the output's name.
enum class Trap {
    Fifo,            // their FIFO, read by them
    LinkToFifo,      // a link to their FIFO, made beside it
    LinkToStdout,    // a link to /proc/self/fd/1: whoever opens it, its own standard output
    LinkToTerminal,  // a link to /dev/tty
    Socket,          // their socket, bound and left
};

const char* nameOf(Trap trap);

// Plants `trap` at `path` as nobody (a member of kTeam). The FIFO of
// Fifo and LinkToFifo (for a link, made at path + ".ear") is opened for
// reading at once, as by the other user waiting for the bytes.
class PlantedTrap {
public:
    PlantedTrap(Trap trap, const std::string& path);
    ~PlantedTrap();
    PlantedTrap(const PlantedTrap&) = delete;
    PlantedTrap& operator=(const PlantedTrap&) = delete;

    // Everything that has reached the FIFO so far (nothing for other traps).
    std::string heard();

private:
    int ear_ = -1;
};

}  // namespace tarvinel::test
