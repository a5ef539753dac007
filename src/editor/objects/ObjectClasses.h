#pragma once

// The input field and reproduction region classes of the kit.
namespace mvobjects {
// Files the field and region classes in the class registry (once), so that streams and the RTF
// reader make them from their class names.
void RegisterClasses();
}  // namespace mvobjects
