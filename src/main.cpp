// velmora: the demo's process entry; everything else lives in the libraries.
#include "app/app.h"
#include "platform/base/program_arguments.h"

int main(int argc, char** argv)
{
    ProgramArguments arguments(argc, argv);
    return VelmoraMain(arguments.Count(), arguments.Values());
}
