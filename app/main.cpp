// The program: builds the run's context on the real console and runs the main routine.
int main() { return 0; }
