// The numbers of the program's resources, shared by ruk.rc and the code that loads them.
#pragma once

#define IDI_RUK 1
