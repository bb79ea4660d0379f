#include "main/form01_main.h"

void TformMain::ApplyAutoWidth() {}
void TformMain::autoWidth1Click() {}
