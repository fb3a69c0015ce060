// The program's resources (icon 101, version block, manifest), read back from this test
// program, which is linked with the same resource script.

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Path of this program's executable; empty when GetModuleFileNameW fails and returns 0.
std::wstring ownPath()
{
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    return std::wstring(path, length);
}

// Reads the version resource from the file through the version API. An empty vector stands for any
// failure, and the tests assert against that before querying.
std::vector<BYTE> versionBlock()
{
    const std::wstring path = ownPath();
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
    std::vector<BYTE> block(size);
    if (size == 0 || !GetFileVersionInfoW(path.c_str(), 0, size, block.data()))
        block.clear();
    return block;
}

// A UTF-8 byte never yields more than one UTF-16 unit, so text.size() units always suffice, and
// the result is trimmed to the count written. Empty input gives an empty string because the call
// then returns 0.
std::wstring fromUtf8(std::string_view text)
{
    std::wstring out(text.size(), L'\0');
    const int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                      out.data(), static_cast<int>(out.size()));
    out.resize(n > 0 ? n : 0);
    return out;
}

TEST(VersionBlock, HoldsTheSevenStringsInBlock040904e4)
{
    std::vector<BYTE> block = versionBlock();
    ASSERT_FALSE(block.empty());
    const std::pair<const char*, const char*> strings[] = {
        {"CompanyName", "com.dornsey"},
        {"FileDescription", "quorvel_path"},
        {"FileVersion", QP_VERSION_TEXT},
        {"InternalName", "quorvel_path"},
        {"OriginalFilename", "quorvel_path.exe"},
        {"ProductName", "quorvel_path"},
        {"ProductVersion", QP_VERSION_TEXT},
    };
    for (const auto& [name, value] : strings) {
        SCOPED_TRACE(name);
        // The block name is the translation in hex: language 0409, then code page 04e4, which is
        // 1252 in decimal. This matches the pair checked in the next test.
        const std::wstring query = L"\\StringFileInfo\\040904e4\\" + fromUtf8(name);
        void* data = nullptr;
        UINT length = 0;
        ASSERT_TRUE(VerQueryValueW(block.data(), query.c_str(), &data, &length));
        ASSERT_GT(length, 0u);
        // The length counts the terminating zero.
        EXPECT_EQ(std::wstring(static_cast<const wchar_t*>(data)), fromUtf8(value));
    }
}

TEST(VersionBlock, NumericVersionsAndTranslation)
{
    std::vector<BYTE> block = versionBlock();
    ASSERT_FALSE(block.empty());

    void* data = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueW(block.data(), L"\\", &data, &length));
    ASSERT_GE(length, sizeof(VS_FIXEDFILEINFO));
    const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(data);
    EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
    EXPECT_EQ(fixed->dwFileVersionMS, QP_VERSION_MS);    // major.minor
    EXPECT_EQ(fixed->dwFileVersionLS, QP_VERSION_LS);    // patch.build
    EXPECT_EQ(fixed->dwProductVersionMS, QP_VERSION_MS);
    EXPECT_EQ(fixed->dwProductVersionLS, QP_VERSION_LS);
    EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));
    // Only flags that the mask marks as valid count, and none of them may be set.
    EXPECT_EQ(fixed->dwFileFlags & fixed->dwFileFlagsMask, 0u);

    ASSERT_TRUE(VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation", &data, &length));
    // One translation entry is two WORDs, so 4 bytes means exactly one language and code page
    // pair.
    ASSERT_EQ(length, 4u);
    const auto* translation = static_cast<const WORD*>(data);
    EXPECT_EQ(translation[0], 0x0409);
    EXPECT_EQ(translation[1], 1252);
}

// An icon group resource: the directory header and one entry per image.
#pragma pack(push, 2)
struct IconGroupEntry {
    // Packing to 2 bytes makes each entry 14 bytes and puts the entries 6 bytes into the group, as
    // the resource data lays them out. Natural alignment would misread every entry.
    BYTE width, height, colours, reserved;
    WORD planes, bitCount;
    DWORD bytes;
    WORD id;
};
struct IconGroup {
    WORD reserved, type, count;
    IconGroupEntry entries[1];
};
#pragma pack(pop)

TEST(Icon, Group101HoldsSeveralSizes)
{
    HMODULE self = GetModuleHandleW(nullptr);
    HRSRC found = FindResourceW(self, MAKEINTRESOURCEW(101), MAKEINTRESOURCEW(14)); // RT_GROUP_ICON
    ASSERT_NE(found, nullptr);
    const auto* group = static_cast<const IconGroup*>(LockResource(LoadResource(self, found)));
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->type, 1); // icons, not cursors
    std::vector<int> sizes;
    for (WORD i = 0; i < group->count; ++i) {
        const IconGroupEntry& e = group->entries[i];
        // A width byte of 0 means 256 pixels, a size that a BYTE cannot hold.
        sizes.push_back(e.width == 0 ? 256 : e.width);
        // Each entry's id names a separate RT_ICON image, so this catches a group that points at
        // images which are absent.
        EXPECT_NE(FindResourceW(self, MAKEINTRESOURCEW(e.id), MAKEINTRESOURCEW(3)), nullptr) // RT_ICON
            << "image " << e.id;
    }
    for (int size : {16, 32, 48, 256})
        EXPECT_NE(std::find(sizes.begin(), sizes.end(), size), sizes.end()) << size;

    // Loading through the group lets the system pick an image for 32 by 32, which shows the group
    // is usable as a whole.
    HICON icon = static_cast<HICON>(LoadImageW(self, MAKEINTRESOURCEW(101), IMAGE_ICON, 32, 32, 0));
    EXPECT_NE(icon, nullptr);
    if (icon)
        DestroyIcon(icon);
}

TEST(Manifest, AsksForAsInvokerPerMonitorV2AndWindows10)
{
    HMODULE self = GetModuleHandleW(nullptr);
    HRSRC found = FindResourceW(self, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24)); // RT_MANIFEST
    ASSERT_NE(found, nullptr);
    const auto* bytes = static_cast<const char*>(LockResource(LoadResource(self, found)));
    ASSERT_NE(bytes, nullptr);
    // The resource is not zero-terminated, so its size bounds the view. The checks are substring
    // searches, so quoting, attribute order and spacing must match exactly.
    const std::string_view manifest(bytes, SizeofResource(self, found));
    for (const char* part : {
             "<requestedExecutionLevel level=\"asInvoker\" uiAccess=\"false\"/>",
             ">PerMonitorV2</dpiAwareness>",
             "<supportedOS Id=\"{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}\"/>",
         })
        EXPECT_NE(manifest.find(part), std::string_view::npos) << part;
}

// The system's own manifest reader accepts it (a malformed manifest stops the program starting).
TEST(Manifest, IsAcceptedAsAnActivationContext)
{
    wchar_t path[MAX_PATH];
    ASSERT_GT(GetModuleFileNameW(nullptr, path, MAX_PATH), 0u);
    ACTCTXW request{};
    request.cbSize = sizeof(request);
    // With both flags, CreateActCtxW reads resource 1 from the already loaded module rather than
    // from a separate manifest file.
    request.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID | ACTCTX_FLAG_HMODULE_VALID;
    request.lpSource = path;
    request.lpResourceName = MAKEINTRESOURCEW(1);
    request.hModule = GetModuleHandleW(nullptr);
    const HANDLE context = CreateActCtxW(&request);
    EXPECT_NE(context, INVALID_HANDLE_VALUE) << "error " << GetLastError();
    if (context != INVALID_HANDLE_VALUE)
        ReleaseActCtx(context);
}

} // namespace
