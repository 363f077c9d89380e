/*
 * Defines the process-role globals, with defaults that describe a lone main process.
 */
#include "platform/process_roles.h"

int parent = 1, child = 0, WinParId = 0, Id = 0, PrN = 1;
int Console = 0;
