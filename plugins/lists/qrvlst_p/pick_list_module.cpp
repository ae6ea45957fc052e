// plugins/lists/qrvlst_p/pick_list_module.cpp: the library's install entry,
// which makes the pick-list class ("picklist", synonym "lst"), adds its 64
// handlers, names its element keywords and registers its tell messages,
// functions and command.
#include "plugins/common/install_support.h"
#include "plugins/common/pascal_literal.h"
#include "plugins/lists/qrvlst_p/pick_list.h"
#include "plugins/lists/qrvlst_p/pick_list_contents.h"
#include "plugins/lists/qrvlst_p/pick_list_drawing.h"
#include "plugins/lists/qrvlst_p/pick_list_elements.h"
#include "plugins/lists/qrvlst_p/pick_list_properties.h"
#include "plugins/lists/qrvlst_p/pick_list_storage.h"

namespace qrvlst {
namespace {

// Installs the list class in the host. The exported entry checks the host, creates the class and
// then attaches handlers, properties, tell messages, element keywords and functions to what it
// made. Creation has to come first, since later steps need the class it returns. A refused host or
// a failed creation ends the install before any handler is added. The constant tables hold the
// script names and the pairs of message and handler that these steps read.
constexpr const auto& kScriptName = "picklist"_pascal;
constexpr const auto& kDisplayName = "Picklist"_pascal;
constexpr const auto& kShortName = "lst"_pascal;

// Pairs a message with the function that answers it for this class. Several entries, such as those
// for drawing, keys and storage, lead to handlers declared in the included headers. A new handler
// takes effect only once it has a row here.
constexpr HandlerEntry kHandlers[] = {
    {msgGetClassNumber, PickListGetClassNumber},
    {msgGetProperty, PickListGetProperty},
    {msgSetProperty, PickListSetProperty},
    {msgGetElementProperty, PickListGetElementProperty},
    {msgSetElementProperty, PickListSetElementProperty},
    {msgInit, PickListInit},
    {msgDispose, PickListDispose},
    {msgIdle, PickListIdle},
    {msgAdjustCursor, PickListAdjustCursor},
    {msgMouseUp, PickListMouseUp},
    {msgMouseDown, PickListMouseDown},
    {msgMouseStillDown, PickListMouseStillDown},
    {msgContainsPoint, ContainsPointWhenVisible},
    {msgKey, PickListKey},
    {msgControlKey, PickListControlKey},
    {msgKeyString, PickListKeyString},
    {msgSetSelected, PickListSetSelected},
    {msgActivateText, PickListActivateText},
    {msgGetDeleteTarget, PickListGetDeleteTarget},
    {msgSelectChunk, PickListSelectChunk},
    {msgAllowsTextEditing, PickListAllowsTextEditing},
    {msgDeleteElement, PickListDeleteElement},
    {msgInsertRowsOrColumns, PickListInsertRowsOrColumns},
    {msgParseInsertCommand, PickListParseInsertCommand},
    {msgCmdInsert, PickListCmdInsert},
    {msgCmdDelete, PickListCmdDelete},
    {msgDraw, PickListDraw},
    {msgCommitChanges, PickListCommitChanges},
    {msgReadObjectStream, PickListReadObjectStream},
    {msgReadObjectData, PickListReadObjectData},
    {msgSetDataChanged, PickListSetDataChanged},
    {msgSetContentData, PickListSetContentData},
    {msgPutContents, PickListPutContents},
    {msgGetContents, PickListGetContents},
    {msgIsEditable, PickListIsEditable},
    {msgEndEditing, PickListEndEditing},
    {msgSetEnable, PickListSetEnable},
    {msgSetUpMenus, PickListSetUpMenus},
    {msgMenuCommand, PickListMenuCommand},
    {msgGetVisibleCount, PickListGetVisibleCount},
    {msgSetHilite, PickListSetHilite},
    {msgSetChunkHilite, PickListSetChunkHilite},
    {msgWriteObjectData, PickListWriteObjectData},
    {msgGetContentsHandle, PickListGetContentsHandle},
    {msgWriteObjectStream, PickListWriteObjectStream},
    {msgGetContentData, PickListGetContentData},
    {msgGetContentsKind, PickListGetContentsKind},
    {msgChangeNotice, PickListChangeNotice},
    {msgNotifyDependents, PickListNotifyDependents},
    {msgGetCellTable, PickListGetCellTable},
    {msgApplyListLayout, PickListApplyListLayout},
    {msgSetScrollPosition, PickListSetScrollPosition},
    {msgGetScrollPosition, PickListGetScrollPosition},
    {msgGetTextHeight, PickListGetTextHeight},
    {msgSetForeColor, PickListSetForeColor},
    {msgSetBackColor, PickListSetBackColor},
    {msgGetForeColor, PickListGetForeColor},
    {msgGetBackColor, PickListGetBackColor},
    {msgCountElements, PickListCountElements},
    {msgIsSearchable, AnswerSearchable},
    {msgGetChunkLevels, PickListGetChunkLevels},
    {msgHiliteChunk, PickListHiliteChunk},
    {msgGetChunkDescription, PickListGetChunkDescription},
    {msgGetChunkOwnerText, GetChunkOwnerText},
};
// Dividing the table's size by that of one entry gives the number of rows. Adding or dropping a
// handler stops the build until this number is changed to match.
static_assert(sizeof kHandlers / sizeof kHandlers[0] == 64);

// A script that tells a list to insert or delete has the word turned into one of these messages,
// which the handler table leads on to PickListCmdInsert or PickListCmdDelete.
constexpr TellEntry kTellMessages[] = {{"insert"_pascal, msgCmdInsert}, {"delete"_pascal, msgCmdDelete}};

// Answers the new class, or 0 when the host could not make it; in that case no synonym is added
// and no class data is touched.
intptr_t CreatePickListClass(intptr_t root) {
    const intptr_t picklist = CreateClassFromDescription(root, {.classCode = kPickListClassCode,
                                                                .classRecordSize = kPickListClassRecordSize,
                                                                .methodCountHint = kMethodCountHint,
                                                                .instanceSize = kPickListInstanceSize,
                                                                .scriptName = kScriptName,
                                                                .displayName = kDisplayName,
                                                                .holdsText = 1,
                                                                .holdsContentData = 1});
    if (picklist == 0) return 0;
    // The short name leads to the script name, so it can only be added once the class stands under
    // that name.
    AddClassSynonym(root, kShortName, kScriptName);
    // Zero means that no draw field has been made yet. SharedField tests for this at a list's init
    // and then creates the field that later lists share.
    ClassDataOfClass(picklist)->cellDrawField = 0;
    return picklist;
}

}  // namespace
}  // namespace qrvlst

using namespace qrvlst;

// Answers kInstallDone after a full install and kInstallRefused otherwise; the caller can't tell a
// refused host from a class that could not be made.
QRV_EXPORT int32_t INSTALLKLVO(intptr_t rootObject) {
    if (!PluginHostAccepted(rootObject)) return kInstallRefused;
    const intptr_t picklist = CreatePickListClass(rootObject);
    if (picklist == 0) return kInstallRefused;
    AddHandlers(rootObject, picklist, kHandlers);
    RegisterPickListProperties(rootObject, picklist);
    AddTellMessages(rootObject, picklist, kTellMessages);
    // Kept in the class data, not in a list, so that one element object serves all lists of the
    // class.
    ClassDataOfClass(picklist)->elementObject = RegisterElementKeywords(rootObject);
    RegisterPickListFunctions(rootObject);
    // Comes last, when everything the class offers has been registered.
    FinishInstall(rootObject);
    return kInstallDone;
}
