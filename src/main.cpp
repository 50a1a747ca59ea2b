// velmora: the demo's process entry; everything else lives in the libraries.
#include "app/app.h"

int main(int argc, char** argv) { return VelmoraMain(argc, argv); }
