// Resource identifiers, shared by the resource script and the program.
#pragma once

#define IDM_ABOUT 0x0010
#define IDD_ABOUT 100
#define IDS_ABOUT_MENU 101
#define IDD_MAIN 102
#define IDI_MAIN 128
#define IDB_PICTURE 129
#define IDC_ATTENUATION 1000
#define IDC_INPUT_SWR 1001
#define IDC_RESULT 1002
#define IDC_ABOUT 1004
#define IDC_NOTICE 1005
#define IDC_ADDRESS 1006
#define IDC_COPY 1007
