#include "main/orvane_application.h"
#include "main/program_entry.h"

int main(int argc, char *argv[])
{
    OrvaneApplication app(argc, argv);
    return RunProgram(app);
}
