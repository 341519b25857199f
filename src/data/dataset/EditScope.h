#pragma once

#include "data/dataset/Dataset.h"

namespace Gobelinox::Data {

// Edits or appends one row and cancels it on every way out that did not post, so that an exception thrown
// while the fields are filled never leaves the dataset in edit state with half a row in its buffer.
//
//     EditScope row(ds, EditScope::Append);
//     ds.field(...).setValue(...);
//     row.post();
class EditScope
{
public:
    enum Mode { Edit, Append };

    explicit EditScope(Dataset& dataset, Mode mode = Edit) : m_dataset(dataset)
    {
        if (mode == Append)
            m_dataset.append();
        else
            m_dataset.edit();
    }
    ~EditScope()
    {
        if (!m_posted && m_dataset.editing())
            m_dataset.cancel();
    }
    EditScope(const EditScope&) = delete;
    EditScope& operator=(const EditScope&) = delete;

    // A post the rules refuse throws and leaves the row to be cancelled by the destructor.
    void post()
    {
        m_dataset.post();
        m_posted = true;
    }

private:
    Dataset& m_dataset;
    bool m_posted = false;
};

} // namespace Gobelinox::Data
