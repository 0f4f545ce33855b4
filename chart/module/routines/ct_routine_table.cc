// The routine table: one row per routine of the program.  A number without
// a row does nothing and answers 0.
#include <algorithm>
#include <iterator>

#include "chart/module/routines/ct_area_routines.h"
#include "chart/module/routines/ct_arrange_routines.h"
#include "chart/module/routines/ct_axis_routines.h"
#include "chart/module/routines/ct_chart_routines.h"
#include "chart/module/routines/ct_clipboard_routines.h"
#include "chart/module/routines/ct_color_routines.h"
#include "chart/module/routines/ct_font_routines.h"
#include "chart/module/routines/ct_link_routines.h"
#include "chart/module/routines/ct_menu_routines.h"
#include "chart/module/routines/ct_object_attr_routines.h"
#include "chart/module/routines/ct_object_routines.h"
#include "chart/module/routines/ct_part_routines.h"
#include "chart/module/routines/ct_shape_routines.h"
#include "chart/module/routines/ct_text_routines.h"
#include "chart/module/routines/ct_document_routines.h"
#include "chart/module/document/ct_print_document.h"
#include "chart/module/routines/ct_dispatch.h"

namespace {

struct Row {
  int16_t routine;
  CtRoutineEntry entry;
};

// Sorted by routine number.
constexpr Row kRows[] = {
    {2, {nullptr, &CtOpenDocumentRoutine}},
    {3, {nullptr, &CtSaveDocumentRoutine}},
    {4, {nullptr, &CtNewDocumentRoutine}},
    {5, {nullptr, &CtLoadFromFieldRoutine}},
    {6, {&CtCopyAreaContents, nullptr}},
    {7, {nullptr, &CtLoadFromHandleRoutine}},
    {8, {nullptr, &CtStoreToFieldRoutine}},
    {9, {nullptr, &CtGetDocumentPicture}},
    {10, {&CtNewArea, nullptr}},
    {11, {&CtCloseArea, nullptr}},
    {12, {nullptr, &CtGetAreaBounds}},
    {14, {&CtSetErrorMethod, nullptr}},
    {15, {nullptr, &CtSetEventMask}},
    {16, {&CtSetAreaEventMethod, nullptr}},
    {17, {nullptr, &CtGetPendingEvent}},
    {18, {nullptr, &CtSetAreaMethod}},
    {19, {nullptr, &CtDoMenuCommand}},
    {20, {nullptr, &CtGetMenuItemState}},
    {21, {nullptr, &CtRestrictMenus}},
    {22, {nullptr, &CtSetMenuItemEnabled}},
    {23, {nullptr, &CtGetDisplayOption}},
    {24, {nullptr, &CtSetDisplayOption}},
    {25, {nullptr, &CtSetAreaInput}},
    {26, {nullptr, &CtNewChartFromFields}},
    {27, {nullptr, &CtNewChartFromArrays}},
    {28, {nullptr, &CtNewCrossChartFromFields}},
    {29, {nullptr, &CtRefreshChartData}},
    {30, {nullptr, &CtGetAxisLabels}},
    {31, {nullptr, &CtSetAxisLabels}},
    {32, {nullptr, &CtSetGridLines}},
    {33, {nullptr, &CtGetAxisOptions}},
    {34, {nullptr, &CtSetAxisOptions}},
    {35, {nullptr, &CtSetPartLineAttr}},
    {36, {nullptr, &CtSetPartFillAttr}},
    {37, {nullptr, &CtSetPartTextAttr}},
    {38, {nullptr, &CtGetLegend}},
    {39, {nullptr, &CtSetLegend}},
    {40, {nullptr, &CtGetValueScale}},
    {41, {nullptr, &CtSetValueScale}},
    {42, {nullptr, &CtGetValueDateScale}},
    {43, {nullptr, &CtSetValueDateScale}},
    {44, {nullptr, &CtGetAxisTitle}},
    {45, {nullptr, &CtSetAxisTitle}},
    {46, {nullptr, &CtGetChartDepth}},
    {47, {nullptr, &CtSetChartDepth}},
    {48, {nullptr, &CtGet3DView}},
    {49, {nullptr, &CtSet3DView}},
    {50, {nullptr, &CtGetSelectedPart}},
    {51, {nullptr, &CtPublishLink}},
    {52, {nullptr, &CtRemoveLink}},
    {53, {nullptr, &CtInsertLinkedObject}},
    {54, {nullptr, &CtSelectLinkObjects}},
    {55, {nullptr, &CtAddToLink}},
    {56, {nullptr, &CtPrintAreaRoutine}},
    {57, {nullptr, &CtPrintMergeRoutine}},
    {58, {nullptr, &CtNewTextObject}},
    {59, {nullptr, &CtNewLineObject}},
    {60, {nullptr, &CtNewRectObject}},
    {61, {nullptr, &CtNewOvalObject}},
    {62, {nullptr, &CtNewPolygonObject}},
    {63, {nullptr, &CtNewPictureObject}},
    {64, {nullptr, &CtGetGroupMember}},
    {65, {nullptr, &CtGetObjectType}},
    {66, {nullptr, &CtGetObjectUserValue}},
    {67, {nullptr, &CtSetObjectUserValue}},
    {68, {nullptr, &CtGetObjectBounds}},
    {69, {nullptr, &CtGetTextAttributes}},
    {70, {nullptr, &CtSetTextAttributes}},
    {71, {nullptr, &CtGetLineAttributes}},
    {72, {nullptr, &CtSetLineAttributes}},
    {73, {nullptr, &CtGetFillAttributes}},
    {74, {nullptr, &CtSetFillAttributes}},
    {75, {nullptr, &CtSelectObjects}},
    {76, {nullptr, &CtMoveObjects}},
    {77, {nullptr, &CtResizeObjects}},
    {78, {&CtRGBToColor, nullptr}},
    {79, {&CtColorToRGB, nullptr}},
    {80, {&CtGetPaletteColor, nullptr}},
    {81, {&CtGetPaletteIndex, nullptr}},
    {82, {&CtPutClipboardPicture, nullptr}},
    {83, {&CtGetClipboardPicture, nullptr}},
    {84, {&CtGetFontName, nullptr}},
    {85, {&CtGetFontNumber, nullptr}},
    {86, {nullptr, &CtGetTypeOptions}},
    {87, {nullptr, &CtSetTypeOptions}},
    {88, {nullptr, &CtCountObjects}},
    {89, {nullptr, &CtGetPartLineAttr}},
    {90, {nullptr, &CtGetPartFillAttr}},
    {91, {nullptr, &CtGetPartTextAttr}},
    {92, {nullptr, &CtGetChartType}},
    {93, {nullptr, &CtSetChartType}},
    {94, {nullptr, &CtGetLegendText}},
    {95, {nullptr, &CtSetLegendText}},
    {96, {nullptr, &CtGetPartPicture}},
    {97, {nullptr, &CtSetPartPicture}},
    {98, {nullptr, &CtSetSliceOffset}},
    {99, {nullptr, &CtAlignObjects}},
    {100, {nullptr, &CtGetTextSelection}},
    {101, {nullptr, &CtSetTextSelection}},
    {102, {nullptr, &CtInsertFieldReference}},
    {103, {nullptr, &CtInsertVariableReference}},
    {104, {nullptr, &CtGetAreaOptions}},
    {105, {nullptr, &CtSetAreaOptions}},
    {106, {nullptr, &CtGetDocumentSize}},
    {107, {nullptr, &CtSetDocumentSize}},
    {108, {nullptr, &CtGetValueLabels}},
    {109, {nullptr, &CtSetValueLabels}},
    {110, {nullptr, &CtGetChartFrame}},
    {111, {nullptr, &CtSetChartFrame}},
    {112, {nullptr, &CtGetXScale}},
    {113, {nullptr, &CtSetXScale}},
    {114, {nullptr, &CtGetXDateScale}},
    {115, {nullptr, &CtSetXDateScale}},
    {116, {nullptr, &CtGetTips}},
    {117, {nullptr, &CtSetTips}},
    {118, {nullptr, &CtSetLineAttributesFromArrays}},
    {119, {nullptr, &CtSetFillAttributesFromArrays}},
    {120, {&CtSetAreaFlag, nullptr}},
    {121, {&CtGetAreaFlag, nullptr}},
    {500, {nullptr, &CtNewChartWithDialog}},
};

}  // namespace

CtRoutineEntry CtRoutineTable(int16_t routine) {
  const Row* row = std::lower_bound(std::begin(kRows), std::end(kRows), routine,
                                    [](const Row& r, int16_t n) { return r.routine < n; });
  if (row == std::end(kRows) || row->routine != routine) return {};
  return row->entry;
}
