// Program entry: the client, the LAN host and the dedicated server are one program.
#include <cstdio>

int main(int argc, char** argv) {
    std::fprintf(stderr, "tavri: the game is not assembled yet\n");
    return 1;
}
