-- The schemas of the ERP that the module works on, owned by the administrator;
-- zelta_user reaches them through the grants of 900_grants.sql.
SET search_path = pg_catalog;

CREATE SCHEMA IF NOT EXISTS zelta;      -- session, company, permissions, error messages
CREATE SCHEMA IF NOT EXISTS zelta_mat;  -- materials, warehouses, stock, counts
CREATE SCHEMA IF NOT EXISTS zelta_ven;  -- products, company parameters, collector layouts
CREATE SCHEMA IF NOT EXISTS zelta_fis;  -- companies, accounting inconsistencies
CREATE SCHEMA IF NOT EXISTS zelta_pcp;  -- counting-station parameters

-- Errors raised by our own functions: SQLSTATE class ZE and a text that starts with
-- "ZELTA-2nnnn: ", so that zelta.pkg_erro__mensagem_erro recognises them and passes the
-- readable part through (Oracle's ORA-20nnn of raise_application_error).
CREATE OR REPLACE FUNCTION zelta.raise_application_error(p_numero integer, p_mensagem text)
RETURNS void
LANGUAGE plpgsql
SET search_path = pg_catalog, pg_temp
AS $$
BEGIN
  RAISE EXCEPTION USING
    ERRCODE = CASE WHEN p_numero = 20900 THEN 'ZE900' ELSE 'ZE001' END,
    MESSAGE = format('ZELTA-%s: %s', p_numero, p_mensagem);
END
$$;

COMMENT ON FUNCTION zelta.raise_application_error(integer, text) IS
  'Raises an error of ours: SQLSTATE ZE001 (ZE900 for the online accounting) and the text "ZELTA-<numero>: <mensagem>".';
