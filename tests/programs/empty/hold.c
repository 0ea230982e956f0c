/* A Windows program that says "ready" once it runs and then waits until its standard input ends.
 * Kept running through a test stage, it keeps its Wine prefix's session (the Wine server and its
 * service processes) alive between the cases, which otherwise start it anew each; under emulation
 * each of those processes costs about a minute. */
#include <stdio.h>

int main(void) {
    char buffer[64];
    puts("ready");
    fflush(stdout);
    while (fread(buffer, 1, sizeof buffer, stdin) > 0) {
    }
    return 0;
}
