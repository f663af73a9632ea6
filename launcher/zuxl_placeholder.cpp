// Replaced as the launcher's modules land.
namespace {
[[maybe_unused]] int placeholder;
}
