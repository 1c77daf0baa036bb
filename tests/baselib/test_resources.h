#pragma once

#define IDS_GREETING 1
#define IDS_FAREWELL 2
#define IDD_TRANSLATED 100
#define IDC_LABEL 10
#define IDC_NESTED 11
#define IDC_UNTRANSLATED 12
