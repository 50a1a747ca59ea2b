// Linked with one platform role pulled in whole: building it is the check.
int main() { return 0; }
