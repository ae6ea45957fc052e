// stack/library_stacks.cpp: the stacks put in use, whose scripts join the
// message path, and the System stack, the first of them.
#include <algorithm>
#include <cstring>
#include <vector>

#include "core/services/script_services.h"
#include "stack/stack_internal.h"

namespace {

// Stacks in the order they were put in use, each at most once. The list holds handles only; taking
// one out does not dispose the stack.
std::vector<ObjectHandle> gLibraryStacks;
// Set only while ReleaseAllLibraryStacks works on a stack. It makes StopUsingStack ignore that
// stack, so a releasestack handler that stops its own stack does not get the message a second
// time.
ObjectHandle gStackBeingReleased = nullptr;
// The System stack once found; its reference finds it again only while the
// same stack object stands.
ObjectRef gSystemStack{kPartKindNone, 0, 0, 0, 0, nullptr};

void SendNamed(ObjectHandle stack, const char* message) {
    PascalString text;
    CToPascalLimited(message, text, sizeof text);
    SendMessageToObject(stack, text, nullptr);
}

ObjectHandle OpenQuietly(const char* name) {
    PascalString text;
    CToPascalLimited(name, text, sizeof text);
    return OpenStackByName(text, true);
}

// The remembered handle may be stale or stand for another object by now, so it must be live, be a
// stack and still have the same stack number. Otherwise the caller searches again.
ObjectHandle RememberedSystemStack() {
    ObjectHandle stack = gSystemStack.cachedObject;
    if (stack == nullptr || !IsLiveObject(stack) || !IsKindOf(stack, kStackClassCode)) return nullptr;
    return HeaderOf(stack)->stackNumber == gSystemStack.stackNumber ? stack : nullptr;
}

}  // namespace

// Tries the remembered stack, then both names quietly. Only when these fail and report is set is
// the first name opened again without the quiet flag.
ObjectHandle FindSystemStack(bool report) {
    if (ObjectHandle known = RememberedSystemStack()) return known;
    ObjectHandle stack = OpenQuietly("System");
    if (stack == nullptr) stack = OpenQuietly("System.sta");
    if (stack == nullptr && report) {
        PascalString text;
        CToPascalLimited("System", text, sizeof text);
        stack = OpenStackByName(text, false);
    }
    if (stack != nullptr) MakeObjectRef(stack, gSystemStack);
    return stack;
}

bool HasSystemStackNamed(bool report) { return FindSystemStack(report) != nullptr; }

ObjectHandle UseSystemStackNow() {
    ObjectHandle stack = FindSystemStack(false);
    if (stack != nullptr) StartUsingStack(stack);
    return stack;
}

// The stack joins the list before its message goes out, so a librarystack handler already finds it
// in use, and a nested call for the same stack returns at once.
void StartUsingStack(ObjectHandle stack) {
    if (stack == nullptr || IsLibraryStack(stack)) return;
    gLibraryStacks.push_back(stack);
    SendNamed(stack, "librarystack");
}

// The stack stays in the list while its handlers run and is taken out only afterwards.
void StopUsingStack(ObjectHandle stack) {
    auto found = std::find(gLibraryStacks.rbegin(), gLibraryStacks.rend(), stack);
    if (found == gLibraryStacks.rend() || stack == gStackBeingReleased) return;
    SendNamed(stack, "releasestack");
    Send(stack, msgActivate, 0);
    // The handler may have changed the list: take the stack out wherever it is now.
    auto again = std::find(gLibraryStacks.begin(), gLibraryStacks.end(), stack);
    if (again != gLibraryStacks.end()) gLibraryStacks.erase(again);
}

// Releases from the last stack added back to the first. The list is read afresh on each pass
// because handlers may change it; a stack that a handler adds is released too.
void ReleaseAllLibraryStacks() {
    while (!gLibraryStacks.empty()) {
        ObjectHandle stack = gLibraryStacks.back();
        gStackBeingReleased = stack;
        SendNamed(stack, "releasestack");
        // The releasestack handler may have disposed the stack, so it is checked before the second
        // message.
        if (IsLiveObject(stack)) Send(stack, msgActivate, 0);
        if (!gLibraryStacks.empty() && gLibraryStacks.back() == stack) gLibraryStacks.pop_back();
        else gLibraryStacks.erase(std::remove(gLibraryStacks.begin(), gLibraryStacks.end(), stack), gLibraryStacks.end());
    }
    gStackBeingReleased = nullptr;
    gLibraryStacks.clear();
}

// Forgets the list and the remembered System stack without sending any message to the stacks.
void ResetLibraryStacks() {
    gLibraryStacks.clear();
    gStackBeingReleased = nullptr;
    gSystemStack = ObjectRef{kPartKindNone, 0, 0, 0, 0, nullptr};
}

int32_t LibraryStackCount() { return static_cast<int32_t>(gLibraryStacks.size()); }
// The index counts from 0, and one outside the list gives null.
ObjectHandle GetLibraryStack(int32_t index) {
    return index >= 0 && index < LibraryStackCount() ? gLibraryStacks[static_cast<size_t>(index)] : nullptr;
}
bool IsLibraryStack(ObjectHandle stack) {
    return std::find(gLibraryStacks.begin(), gLibraryStacks.end(), stack) != gLibraryStacks.end();
}
