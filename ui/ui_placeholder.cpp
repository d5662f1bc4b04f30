// The widget library gains its pages issue by issue; this keeps the target buildable meanwhile.
namespace kelta::ui {
int placeholder()
{
    return 0;
}
} // namespace kelta::ui
