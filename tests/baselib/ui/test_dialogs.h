#pragma once

#define IDD_FORM 100
#define IDD_PAGE 101
#define IDD_LARGE_PAGE 102
#define IDC_NUMBER 200
#define IDC_CHECK 201
#define IDC_COMBO 202
#define IDC_LIST_VIEW 203
#define IDC_PAGE_LABEL 204
