#include "main/form01_main.h"

void TformMain::connectEditCommands()
{
}
