/* A Windows program that does nothing: Wine's own start cost, for comparison with the engine's. */
int main(void) { return 0; }
