// krel-client: the thin entry over the engine and the client.
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            std::puts("usage: krel-client [options]");
            return 0;
        }
    }
    return 0;
}
