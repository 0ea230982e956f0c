// Resource numbers of orvek.exe.
#pragma once

#define OV_IDI_APPLICATION 102
#define OV_IDD_EDIT_VALUE 104
#define OV_IDC_EDIT_VALUE_TEXT 1001
